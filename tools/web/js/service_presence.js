// What the page shows of the device while the service is away and once it
// is back.  The buttons that mirror device state are found by their mark
// (deviceStateButton in dom.js).
import { show, stateAttribute } from './dom.js';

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
      button.setAttribute(stateAttribute(button), 'false');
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
      button.setAttribute(stateAttribute(button), button.dataset.deviceState);
    const said = [];
    for (const part of this.parts) {
      const sentence = await part.serviceBack();
      if (sentence) said.push(sentence);
    }
    this.log.note('service-back', ['the service is back: the page read its state afresh', ...said].join('; '));
  }
}
