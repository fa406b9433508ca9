// What the page shows of the device while the service is away and once it
// is back, and the buttons whose pressed state mirrors the device's state
// (a split in force, a switch that is on), made one way so that the page
// finds them all.
import { el, show } from './ui.js';

// A button marked as mirroring device state; `pressed` is its state on a
// fresh page, kept in data-device-state.
export function deviceStateButton({ pressed, ...attributes }, label) {
  return el(
    'button',
    { type: 'button', ...attributes, 'aria-pressed': String(pressed), 'data-device-state': String(pressed) },
    label,
  );
}

// Presses `chosen` among `buttons` and releases the others.
export function pressOne(buttons, chosen) {
  for (const button of buttons) button.setAttribute('aria-pressed', String(button === chosen));
}

// What a text that states device state reads while the service is away;
// a status beside a control says just "unknown", the header says why.
export const AWAY = 'unknown: the service is away';
const UNKNOWN_STATUS = 'unknown';

// While the service is away, nothing on the page claims the device's
// state: the statuses of calls that succeeded read unknown and no button
// that mirrors device state is pressed.  Once it is back, the page starts
// as fresh: statuses of earlier calls are cleared and those buttons are as
// on a new page, until the view state arrives whole again.
//
// Parts with more to say have `serviceLost()` and `serviceBack()`; the
// latter runs after the generic clearing, part by part in the order given,
// may be async and may return a sentence for the event log's entry.
export class ServicePresence {
  // `log.note(kind, text)` writes the loss and the return in the event log.
  constructor(client, { root, log, parts }) {
    Object.assign(this, { root, log, parts });
    this.away = false;
    this.seen = false;
    client.on('open', () => {
      this.seen = true;
    });
    client.on('close', () => this.lost());
  }

  lost() {
    if (this.away || !this.seen) return;
    this.away = true;
    for (const status of this.root.querySelectorAll('[data-status].ok')) {
      show(status, null, UNKNOWN_STATUS);
      status.dataset.unknown = '';
    }
    for (const button of this.root.querySelectorAll('[data-device-state]'))
      button.setAttribute('aria-pressed', 'false');
    for (const part of this.parts) part.serviceLost();
    this.log.note('service-away', 'the service is away: what the page shows of the device is unknown until it is back');
  }

  // A first connection that came late is no return: nothing was lost.
  async back() {
    if (!this.away) return;
    this.away = false;
    for (const status of this.root.querySelectorAll('[data-status]')) {
      show(status, null, '');
      delete status.dataset.unknown;
    }
    for (const button of this.root.querySelectorAll('[data-device-state]'))
      button.setAttribute('aria-pressed', button.dataset.deviceState);
    const said = [];
    for (const part of this.parts) {
      const sentence = await part.serviceBack();
      if (sentence) said.push(sentence);
    }
    this.log.note('service-back', ['the service is back: the page read its state afresh', ...said].join('; '));
  }
}
