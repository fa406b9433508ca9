// The page-wide connection state: connected, reconnecting, stopped, absent
// or refused and why.  A lost connection is retried with growing pauses;
// once back, the page's session is restored by `onBack`.  The page starts
// its service through the launcher's address (the system hands it to the
// installed launcher) and stops it with a call.
import { el } from './dom.js';
import { portsInWords } from './service_place.js';

const RETRY_MS = [500, 1000, 2000, 4000, 8000];
// After "Start the service", the tries at the shortest pause while the
// launcher starts (ten seconds), before the usual pauses.
const STARTING_TRIES = 20;
// The close code of a service that stops: every page is told so before
// the connection closes.
const GOING_AWAY = 1001;

// Why the service that served the page refused or dropped it, from its
// status document.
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

// Why a page of another origin has no service: the status of a service of
// another origin is not this page's to read.
function absenceReason(place) {
  if (!place.ports) return ['refused', 'the "ports" in the address name no port from 1 to 65535'];
  return ['absent', `no service of yours accepts this page on ${portsInWords(place.ports)}`];
}

export class ConnectionMonitor {
  // `place` is where the service is (service_place.js); `onBack()` runs
  // after every reconnection.
  constructor(client, { place, onBack }) {
    this.client = client;
    this.place = place;
    this.onBack = onBack;
    this.attempt = 0;
    this.timer = null;
    // Whether a connection has ever been made: a loss before the first is
    // no loss, and a later connection is a return.
    this.wasConnected = false;
    // Whether the service said it was stopping when the connection closed.
    this.stopped = false;
    // Whether the page has just asked the system to start the service.
    this.starting = false;
    // Whether a connection is being tried.
    this.trying = false;
    // What is read out: the state and why, which stays the same from one
    // attempt to the next; the next attempt's time is shown, not read out.
    this.text = el('span', { class: 'connection-text', role: 'status', 'aria-live': 'polite' });
    this.retryNote = el('span', { class: 'connection-retry', 'data-retry': '' });
    this.retry = el(
      'button',
      { type: 'button', 'data-action': 'reconnect-now', hidden: true, onclick: () => this.tryNow() },
      'Reconnect now',
    );
    this.startButton = el(
      'button',
      { type: 'button', 'data-action': 'start-service', hidden: true, onclick: () => this.startService() },
      'Start the service',
    );
    this.stopButton = el(
      'button',
      { type: 'button', 'data-action': 'stop-service', hidden: true, onclick: () => this.stopService() },
      'Stop the service',
    );
    this.element = el(
      'div',
      { class: 'connection', id: 'connection-state' },
      this.text,
      this.retryNote,
      this.retry,
      this.startButton,
      this.stopButton,
    );
    client.on('close', (close) => this.lost(close));
  }

  // `retryNote` says when the next attempt comes.
  set(state, text, retryNote = '') {
    this.element.dataset.state = state;
    document.body.dataset.connection = state;
    if (this.text.textContent !== text) this.text.textContent = text;
    this.retryNote.textContent = retryNote;
    const away = state !== 'connected' && state !== 'connecting';
    // The keyboard stays on the pair when the button it was on goes.
    const focused = document.activeElement;
    this.retry.hidden = !away;
    this.startButton.hidden = !(away && this.place.startUrl && state !== 'refused');
    this.stopButton.hidden = state !== 'connected';
    if ((focused === this.startButton || focused === this.stopButton) && focused.hidden) {
      const other = focused === this.startButton ? this.stopButton : this.startButton;
      (other.hidden ? this.retry : other).focus();
    }
  }

  // Opens the launcher's address, which the system hands to the installed
  // launcher, and waits for the service with the usual retries, from the
  // shortest pause.
  startService() {
    this.attempt = 0;
    this.starting = true;
    this.set('starting', 'starting the service…');
    location.href = this.place.startUrl;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.tryNow(), RETRY_MS[0]);
  }

  // Asks the service to stop; every page connected to it is told so.
  // The button stays enabled meanwhile: disabled, it would drop the
  // keyboard's focus before the start button can take it.
  async stopService() {
    try {
      await this.client.call('service.stop');
    } catch {
      // The connection closed first: the close says why.
    }
  }

  async start() {
    this.set('connecting', 'connecting to the service…');
    return this.tryNow();
  }

  async tryNow() {
    clearTimeout(this.timer);
    this.timer = null;
    // One try at a time: a second one (a click while the first waits) would
    // open a second session beside the first.  The running try schedules
    // the next when it fails.
    if (this.trying || this.client.connected) return false;
    this.trying = true;
    try {
      await this.client.connect();
    } catch {
      return this.schedule();
    } finally {
      this.trying = false;
    }
    const again = this.attempt > 0 || this.wasConnected;
    this.attempt = 0;
    this.wasConnected = true;
    this.stopped = false;
    this.starting = false;
    this.set('connected', `connected to ${this.client.url}`);
    if (again) await this.onBack();
    return true;
  }

  lost(close) {
    if (this.timer !== null || !this.wasConnected || this.element.dataset.state !== 'connected') return;
    this.stopped = close !== undefined && close.code === GOING_AWAY;
    this.schedule();
  }

  // Why the page is not connected: a stop on purpose, else what the
  // service's status says, or that no port has a service for the page.
  async reason() {
    // A launcher takes a moment to start: only then does the page say why
    // the service is not there.
    if (this.starting && this.attempt < STARTING_TRIES) return ['starting', 'starting the service'];
    if (this.stopped) return ['stopped', 'the service was stopped on purpose'];
    return this.place.own ? refusalReason() : absenceReason(this.place);
  }

  async schedule() {
    const [state, reason] = await this.reason();
    const wait =
      this.starting && this.attempt < STARTING_TRIES
        ? RETRY_MS[0]
        : RETRY_MS[Math.min(this.attempt, RETRY_MS.length - 1)];
    this.attempt += 1;
    this.set(state, reason, `trying again in ${Math.round(wait / 100) / 10} s (attempt ${this.attempt})`);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.tryNow(), wait);
    return false;
  }
}
