// The page's one store of what it knows of the device: the view state the
// service pushed last, and the display settings the page set on the live
// view.  main.js makes it and hands it to the parts that read it; the
// parts change the display settings only through the callback main.js
// gives them, which redraws what shows them.
import { DisplaySettings } from './display_settings.js';

// What a page assumes before the first view state arrives.
const FRESH = { loggedIn: false, players: {}, currentView: 0, split: 1 };

export class PageStore {
  constructor() {
    // null before a session opens, and after the service came back until
    // the new session's state arrives whole.
    this.viewState = null;
    this.display = new DisplaySettings();
  }

  // The view state, or a fresh page's while there is none.
  viewOrFresh() {
    return this.viewState || FRESH;
  }

  // The player on the current view, or 0 when none plays there.
  currentPlayer() {
    const { players, currentView } = this.viewOrFresh();
    return (players && players[String(currentView)]) || 0;
  }
}
