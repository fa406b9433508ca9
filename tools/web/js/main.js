// Wires the page: one protocol client and its connection state, the page's
// store, the panels around the view area, the event log and the call
// console.  Each part is made after those it calls, and gets its callbacks
// when it is made.
import { ProtocolClient } from './protocol.js';
import { ConnectionMonitor } from './connection.js';
import { findServicePlace } from './service_place.js';
import { dataFolderUnseen } from './data_files.js';
import { PageStore } from './page_store.js';
import { SESSION_ONLY } from './display_settings.js';
import { ViewRenderer } from './view.js';
import { SessionPanel } from './session_panel.js';
import { LivePanel } from './live_panel.js';
import { liveToolsPanel } from './live_tools.js';
import { filesPanel } from './files_panel.js';
import { FilesView } from './files_view.js';
import { PlaybackPanel } from './playback_panel.js';
import { AnalysisPanel } from './analysis_panel.js';
import { EventLog } from './event_log.js';
import { CallConsole } from './call_console.js';
import { AWAY, ServicePresence } from './service_presence.js';
import { el, statusLine } from './dom.js';
import { runCall } from './call_runner.js';
import { SessionRestore } from './session_restore.js';

// The service that served the page, or the first on the loopback ports
// that accepts a page of this origin.
const place = await findServicePlace(location);
const client = new ProtocolClient(place.candidates);
if (!place.own) dataFolderUnseen();
const store = new PageStore();
const events = new EventLog();
const callConsole = new CallConsole(client);
const session = new SessionPanel(client, { onOpened: (methods) => callConsole.setMethods(methods) });
const playback = new PlaybackPanel(client, { store });

// The calls the views make, with their outcome under the views.
const viewStatus = statusLine('host.selectView');
const leaveStatus = statusLine('SetFullScreenMode');
const selectView = (index, status = viewStatus) =>
  runCall(client, status, 'host.selectView', { view: index }, () => [true, `view ${index + 1} is current`]);
const leaveFullscreen = () => runCall(client, leaveStatus, 'SetFullScreenMode', { fullscreen: 0 });

// The analysis panel picks the tool the view draws with, and gets what is
// drawn.
const analysis = new AnalysisPanel(client, { store });
const view = new ViewRenderer(document.querySelector('#view-area'), {
  store,
  drawing: analysis.drawing,
  onSelect: selectView,
  onLeaveFullscreen: leaveFullscreen,
});

// A change of the display settings shows in the line under the views and
// in the views' pictures.
const settingsLine = el('p', { class: 'settings-line', 'data-active-settings': '', 'aria-live': 'polite' });
const showSettings = () => {
  const words = store.display.words();
  settingsLine.textContent = words.length ? `In force: ${words.join('; ')}` : 'In force: the default display';
};
const changeDisplay = (patch) => {
  store.display.set(patch);
  showSettings();
  view.render();
};
const live = new LivePanel(client, { store, changeDisplay, selectView });
const files = new FilesView({ listed: place.own });

// What the page shows of the device, while the service is away and after.
// The view state goes first: the parts after it draw from the emptied store.
// The session restore takes what the session had before the display part
// forgets the session's settings, and puts it back once logged in again.
const summary = document.querySelector('#view-summary');
const presence = new ServicePresence(client, {
  root: document.body,
  log: events,
  parts: [
    {
      serviceLost: () => {
        summary.textContent = `split and current view ${AWAY}`;
      },
      serviceBack: () => {
        store.viewState = null;
        summary.textContent = 'no session yet';
      },
    },
    view,
    analysis,
    playback,
    session,
    new SessionRestore(client, { store, analysis, loggedIn: () => session.loggedIn }),
    {
      serviceLost: () => changeDisplay(SESSION_ONLY),
      serviceBack: () => store.display.sendAgain(client),
    },
  ],
});
const monitor = new ConnectionMonitor(client, { place, onBack: () => presence.back() });

// Each connection, the first and every return, reads the files afresh.
client.on('open', () => files.refresh());
client.on('event', (event) => {
  events.add(event);
  playback.onEvent(event);
});
client.on('viewState', (next) => {
  store.viewState = next;
  view.render();
  session.update(next);
  live.update(next);
  analysis.update(next);
  summary.textContent = `split ${next.split} · current view ${next.currentView + 1}${next.fullscreen ? ' · full screen' : ''}`;
});

document.querySelector('header').append(monitor.element);
// The live tools are used rarely: folded, they keep the Tab stops before
// the views few.
const liveTools = el(
  'details',
  { class: 'panel more' },
  el('summary', {}, 'More live tools'),
  liveToolsPanel(client, { store }),
);
document.querySelector('#controls').append(session.element, live.element, liveTools);
document.querySelector('#side').append(playback.element, analysis.element, events.element, filesPanel(client));
document.querySelector('#view-panel').append(settingsLine, el('div', { class: 'row' }, viewStatus, leaveStatus));
document.querySelector('#console').before(files.element);
document.querySelector('#console').append(callConsole.element);
showSettings();
monitor.start();
