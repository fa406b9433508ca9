// The event log: every page event, newest first, in words with its
// arguments named.
import { el, panel } from './ui.js';
import { eventInWords } from './event_words.js';

const MAX_ENTRIES = 300;

export class EventLog {
  constructor() {
    this.list = el('ol', { class: 'events', 'data-event-log': '', reversed: true, tabindex: '0', 'aria-label': 'Page events, newest first' });
    this.count = 0;
    this.element = panel('Events',
      el('div', { class: 'row' }, el('button', { type: 'button', 'data-action': 'clear-events', 'aria-label': 'Clear the event log', onclick: () => this.list.replaceChildren() }, 'Clear')),
      this.list);
  }

  add({ event, args }) {
    ++this.count;
    const time = new Date().toTimeString().slice(0, 8);
    const [description, named] = eventInWords(event, args);
    const argumentNodes = named.map(([name, text]) => el('span', { class: 'arg' }, el('i', {}, name), ' ', text));
    const entry = el('li', { 'data-event': event },
      el('span', { class: 'time' }, time), ' ', el('b', {}, description), ' ', el('code', { class: 'event-name' }, event), ' ', ...argumentNodes);
    this.list.prepend(entry);
    while (this.list.children.length > MAX_ENTRIES) this.list.lastElementChild.remove();
  }
}
