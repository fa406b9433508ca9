// The live view's other capabilities, each with its own form: the window
// tools (PTZ locate and the like), pictures, the played time, what the
// device supports, and the device-side features.  Talk, snapshot, record
// and local enlarge are the live panel's.  One form each, from the table
// below; the forms read the page's store for the current view's player.
import { panel } from './dom.js';
import { yesNo } from './call_runner.js';
import { methodForm } from './call_controls.js';
import { deviceTime, spanProblem, today } from './date_time.js';

// The window tools the plug-in switches by number; local enlarge (5),
// snapshot (2) and record (3) have their own controls in the live panel.
const WINDOW_TOOLS = [
  [11, 'PTZ locate'],
  [10, 'Manual locate'],
  [16, 'Local focus'],
  [23, 'Measure distance'],
  [35, 'Keep region'],
  [9, 'Three snapshots'],
  [31, 'Picture from the device'],
  [1, 'Device switch'],
  [14, 'First selector'],
  [15, 'Second selector'],
];

const ON_OFF = [
  [1, 'on'],
  [0, 'off'],
];

const needs = (what) => (ok) =>
  ok ? [true, `${what}`] : [false, 'the device refused it; log in and start live video first'];

// A heat map over a span of today.
const heatMap = (method, label) => ({
  label,
  method,
  name: method,
  fields: [
    { key: 'begTime', label: 'From', kind: 'datetime', value: `${today()} 00:00:00` },
    { key: 'endTime', label: 'To', kind: 'datetime', value: `${today()} 23:59:59` },
    { key: 'type', label: 'Map type', kind: 'number', value: 0, min: 0 },
    { key: 'ptzID', label: 'PTZ preset', kind: 'number', value: 0, min: 0 },
  ],
  check: ({ begTime, endTime }) => spanProblem(begTime, endTime),
  params: (v) => ({ ...v, begTime: deviceTime(v.begTime), endTime: deviceTime(v.endTime) }),
  describe: (r) =>
    r > 0 || r === true
      ? [true, `heat map ${r === true ? '' : `#${r} `}requested`]
      : [false, 'no heat map: log in first'],
});

const FORMS = [
  {
    label: 'Switch window tool',
    method: 'SubVideoWndCtrl',
    name: 'window-tool',
    fields: [
      { key: 'style', label: 'Tool', kind: 'select', value: 11, options: WINDOW_TOOLS },
      { key: 'state', label: 'Turn it', kind: 'select', value: 1, options: ON_OFF },
    ],
    describe: needs('window tool switched'),
  },
  {
    label: 'Catch picture',
    method: 'CatchPicture',
    name: 'catch-picture',
    fields: [
      { key: 'path', label: 'Picture path', value: 'pictures/' },
      {
        key: 'format',
        label: 'Format',
        kind: 'select',
        value: 0,
        options: [
          [0, 'BMP'],
          [1, 'JPEG'],
        ],
      },
    ],
    describe: needs('picture caught'),
  },
  {
    label: 'Played time',
    method: 'GetPlayedTime',
    name: 'played-time',
    check: (values, store) => (store.currentPlayer() ? null : 'start live video on the current view first'),
    params: (values, store) => ({ playerId: store.currentPlayer() }),
    describe: (t) =>
      typeof t === 'string' && t !== '' ? [true, `played for ${t}`] : [false, 'no player on this view'],
  },
  {
    label: 'Check function support',
    method: 'CheckFuncSupport',
    name: 'func-support',
    fields: [{ key: 'funcType', label: 'Function number', kind: 'number', value: 0, min: 0 }],
    describe: (r) => [true, r ? 'supported' : 'not supported'],
  },
  {
    label: 'Start picture join',
    method: 'StartJpegVideoJoin',
    name: 'jpeg-join',
    fields: [{ key: 'channel', label: 'Channel', kind: 'number', value: 1, min: 0 }],
    describe: needs('picture join started'),
  },
  {
    label: 'Set lens information',
    method: 'SetLensInfoEx',
    name: 'lens-info',
    fields: [{ key: 'info', label: 'Lens (JSON)', value: '{"lens": 1}' }],
    describe: yesNo('lens set', 'the device refused the lens'),
  },
  {
    label: 'Crowd distribution map',
    method: 'ActiveCrowdDistriMap',
    name: 'crowd-map',
    fields: [
      { key: 'enable', label: 'Show', kind: 'bool', value: true },
      { key: 'winID', label: 'View (from 0)', kind: 'number', value: 0, min: 0 },
    ],
    describe: yesNo('crowd map switched', 'the device refused the crowd map'),
  },
  {
    label: 'Show rule state',
    method: 'ShowRuleState',
    name: 'rule-state',
    fields: [{ key: 'enable', label: 'Show', kind: 'bool', value: true }],
    describe: yesNo('rule state switched', 'the device refused it'),
  },
  {
    label: 'Receive face pictures',
    method: 'StartRecvFacePic',
    name: 'face-pictures',
    describe: yesNo('receiving face pictures', 'the device refused it'),
  },
  {
    label: 'Drawing with the mouse',
    method: 'SetMouseDrawEnable',
    name: 'mouse-draw',
    fields: [{ key: 'enable', label: 'Allow', kind: 'select', value: 1, options: ON_OFF }],
    describe: yesNo('mouse drawing switched', 'the device refused it'),
  },
  heatMap('CreateAIHeatMap', 'Create heat map'),
  heatMap('CreateAiHeatMap', 'Create heat map (older form)'),
];

// `store` is the page's store (page_store.js).
export function liveToolsPanel(client, { store }) {
  return panel('Live tools', ...FORMS.map((form) => methodForm(client, form, store)));
}
