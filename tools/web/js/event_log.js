// The event log: every page event, newest first, in words with its
// arguments named, and the page's own notes (the service going away and
// coming back) as entries of their own.
import { el, pageButton, panel } from './dom.js';
import { eventInWords } from './event_words.js';

const MAX_ENTRIES = 300;

const timeNode = () => el('span', { class: 'time' }, new Date().toTimeString().slice(0, 8));

export class EventLog {
  constructor() {
    this.list = el('ol', {
      class: 'events',
      'data-event-log': '',
      reversed: true,
      tabindex: '0',
      'aria-label': 'Page events, newest first',
      // New entries are read out when the reader is idle; the entries
      // dropped at the end are not.
      'aria-live': 'polite',
      'aria-relevant': 'additions',
    });
    this.count = 0;
    this.element = panel(
      'Events',
      el(
        'div',
        { class: 'row' },
        pageButton('clear-events', 'Clear', () => this.list.replaceChildren(), 'Clear the event log'),
      ),
      this.list,
    );
  }

  add({ event, args }) {
    ++this.count;
    const [description, named] = eventInWords(event, args);
    const argumentNodes = named.map(([name, text]) => el('span', { class: 'arg' }, el('i', {}, name), ' ', text));
    this.prepend(
      el(
        'li',
        { 'data-event': event },
        timeNode(),
        ' ',
        el('b', {}, description),
        ' ',
        el('code', { class: 'event-name' }, event),
        ' ',
        ...argumentNodes,
      ),
    );
  }

  // An entry of the page's own, not an event of the plug-in.
  note(kind, text) {
    this.prepend(el('li', { 'data-event': kind, class: 'page-note' }, timeNode(), ' ', el('b', {}, text)));
  }

  prepend(entry) {
    this.list.prepend(entry);
    while (this.list.children.length > MAX_ENTRIES) this.list.lastElementChild.remove();
  }
}
