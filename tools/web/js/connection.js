// The page-wide connection state: connected, reconnecting, or refused and
// why.  A lost connection is retried with growing pauses; once back, the
// page's session is restored by `onBack`.
import { el } from './dom.js';

const RETRY_MS = [500, 1000, 2000, 4000, 8000];

// Why the service refused or dropped the page, from its status document.
async function refusalReason() {
  let status;
  try {
    const response = await fetch('/status', { cache: 'no-store' });
    if (!response.ok) return ['refused', `the service refused this page (HTTP ${response.status})`];
    status = await response.json();
  } catch {
    return ['stopped', 'the service has stopped'];
  }
  if (Array.isArray(status.origins) && !status.origins.includes(location.origin)) {
    return ['refused', `the service does not accept pages from ${location.origin}`];
  }
  if (status.pages >= status.maxPages) {
    return ['refused', `the service already serves its limit of ${status.maxPages} pages; close another tab`];
  }
  return ['refused', 'the service refused the connection'];
}

export class ConnectionMonitor {
  // `onBack()` runs after every reconnection.
  constructor(client, { onBack }) {
    this.client = client;
    this.onBack = onBack;
    this.attempt = 0;
    this.timer = null;
    // Whether a connection has ever been made: a loss before the first is
    // no loss, and a later connection is a return.
    this.wasConnected = false;
    this.text = el('span', { class: 'connection-text' });
    this.retry = el(
      'button',
      { type: 'button', 'data-action': 'reconnect-now', hidden: true, onclick: () => this.tryNow() },
      'Reconnect now',
    );
    this.element = el(
      'div',
      { class: 'connection', id: 'connection-state', role: 'status', 'aria-live': 'polite' },
      this.text,
      this.retry,
    );
    client.on('close', () => this.lost());
  }

  set(state, text) {
    this.element.dataset.state = state;
    document.body.dataset.connection = state;
    this.text.textContent = text;
    this.retry.hidden = state === 'connected' || state === 'connecting';
  }

  async start() {
    this.set('connecting', 'connecting to the service…');
    return this.tryNow();
  }

  async tryNow() {
    clearTimeout(this.timer);
    this.timer = null;
    try {
      await this.client.connect();
    } catch {
      return this.schedule();
    }
    const again = this.attempt > 0 || this.wasConnected;
    this.attempt = 0;
    this.wasConnected = true;
    this.set('connected', `connected to ${this.client.url}`);
    if (again) await this.onBack();
    return true;
  }

  lost() {
    if (this.timer !== null || !this.wasConnected || this.element.dataset.state !== 'connected') return;
    this.schedule();
  }

  async schedule() {
    const [state, reason] = await refusalReason();
    const wait = RETRY_MS[Math.min(this.attempt, RETRY_MS.length - 1)];
    this.attempt += 1;
    this.set(state, `${reason}; trying again in ${Math.round(wait / 100) / 10} s (attempt ${this.attempt})`);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.tryNow(), wait);
    return false;
  }
}
