// Wires the page: one protocol client and its connection state, the panels
// around the view area, the event log and the call console.
import { ProtocolClient } from './protocol.js';
import { ConnectionMonitor } from './connection.js';
import { ViewRenderer } from './view.js';
import { SessionPanel } from './session_panel.js';
import { LivePanel } from './live_panel.js';
import { liveToolsPanel } from './live_tools.js';
import { filesPanel } from './files_panel.js';
import { PlaybackPanel } from './playback_panel.js';
import { AnalysisPanel } from './analysis_panel.js';
import { EventLog } from './event_log.js';
import { CallConsole } from './call_console.js';
import { activeSettings, displayPresence, onDisplayChange } from './display_settings.js';
import { AWAY, ServicePresence } from './service_presence.js';
import { el, runCall, statusLine } from './ui.js';

const client = new ProtocolClient(`ws://${location.host}/plugin`);
const events = new EventLog();
const callConsole = new CallConsole(client);
let state = null;
const live = new LivePanel(client, { viewState: () => state });
const playback = new PlaybackPanel(client);
const session = new SessionPanel(client, { onOpened: (methods) => callConsole.setMethods(methods) });
const monitor = new ConnectionMonitor(client, { onBack: () => presence.back() });

const viewStatus = statusLine('host.selectView');
const settingsLine = el('p', { class: 'settings-line', 'data-active-settings': '', 'aria-live': 'polite' });
const view = new ViewRenderer(document.querySelector('#view-area'), {
  onSelect: (index) =>
    runCall(client, viewStatus, 'host.selectView', { view: index }, () => [true, `view ${index + 1} is current`]),
  onLeaveFullscreen: () => live.leaveFullscreen(),
  onShape: (number) => analysis.pickShape(number),
});
const analysis = new AnalysisPanel(client, {
  onTool: (tool) => view.setTool(tool),
  currentView: () => (state ? state.currentView : 0),
});
const summary = document.querySelector('#view-summary');
// What the page shows of the device, while the service is away and after.
const presence = new ServicePresence(client, {
  root: document.body,
  log: events,
  parts: [
    view,
    analysis,
    playback,
    {
      serviceLost: () => {
        summary.textContent = `split and current view ${AWAY}`;
      },
      serviceBack: () => {
        state = null;
        summary.textContent = 'no session yet';
      },
    },
    session,
    displayPresence(client),
  ],
});
// The view and the analysis panel talk both ways: the panel picks the tool
// the view draws with, and gets what is drawn.
view.onDrawn = (tool, points) => analysis.drawn(tool, points);

const showSettings = () => {
  const words = activeSettings();
  settingsLine.textContent = words.length ? `In force: ${words.join(' · ')}` : 'In force: the default display';
};
onDisplayChange(() => {
  showSettings();
  view.render();
});

client.on('event', (event) => {
  events.add(event);
  playback.onEvent(event);
});
client.on('viewState', (next) => {
  state = next;
  view.update(next);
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
  liveToolsPanel(client, {
    currentPlayer: () => (state && state.players ? state.players[String(state.currentView)] || 0 : 0),
  }),
);
document.querySelector('#controls').append(session.element, live.element, liveTools);
document.querySelector('#side').append(playback.element, analysis.element, events.element, filesPanel(client));
document.querySelector('#view-panel').append(settingsLine, el('div', { class: 'row' }, viewStatus, live.leaveStatus));
document.querySelector('#console').append(callConsole.element);
showSettings();
monitor.start();
