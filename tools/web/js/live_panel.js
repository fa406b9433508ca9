// Live controls: video, full screen, split, talk, snapshot with its
// thumbnail, record, local enlarge, focus, the display modes (names from
// their tables), the colour sliders and the image overlay.  Each switch
// shows whether it is on; what was set goes to the display settings, so
// that the views draw it.  Each control is one row below, built from the
// controls of call_controls.js and device_controls.js and the row
// builders of this file.
//
// The rows read the page's store (`live.store`) and change the display
// settings through `live.changeDisplay(patch)`.
import { deviceStateButton, el, labelled, panel, pressOne, statusLine, textInput } from './dom.js';
import { runCall } from './call_runner.js';
import { actionRow, methodForm } from './call_controls.js';
import { modeSelect, onOff } from './device_controls.js';
import { pathRefusal } from './data_path.js';
import { freeName, nameToWrite, release } from './free_names.js';
import { dataUrl, fileLink, filesChanged, seesDataFolder } from './data_files.js';
import { DISPLAY_RATIOS, FISHEYE_MODES, MULTI_SCREEN_MODES, SPLITS } from './modes.js';

const MAX_THUMBNAILS = 8;
const COLOUR_KEYS = ['brightness', 'contrast', 'saturation', 'hue'];

// The split buttons; the split in force, as the view state says, is pressed.
function splitRow(client) {
  const status = statusLine('SetVideoWndNum');
  const buttons = SPLITS.map((num) =>
    deviceStateButton(
      {
        'data-action': `split-${num}`,
        'data-split': String(num),
        pressed: num === 1,
        'aria-label': num === 1 ? '1 view, no split' : `Split into ${num}`,
        onclick: () =>
          runCall(client, status, 'SetVideoWndNum', { num }, (ok) =>
            ok ? [true, `split into ${num}`] : [false, `the device refused a split into ${num}`],
          ),
      },
      String(num),
    ),
  );
  const row = el(
    'div',
    { class: 'row', role: 'group', 'aria-label': 'Split' },
    el('span', { class: 'row-label' }, 'Split'),
    ...buttons,
    status,
  );
  row.show = (split) =>
    pressOne(
      buttons,
      buttons.find((b) => Number(b.dataset.split) === split),
    );
  return row;
}

// The colour sliders: a change sends all four; a refusal puts them back.
function colourSliders(client, live) {
  const status = statusLine('SetColor');
  const inputs = {};
  const send = async () => {
    const values = Object.fromEntries(COLOUR_KEYS.map((k) => [k, Number(inputs[k].value)]));
    const ok = await runCall(client, status, 'SetColor', { regionIndex: 0, ...values }, (r) =>
      r ? [true, 'colour adjusted'] : [false, 'the device refused the colour'],
    );
    if (ok) live.changeDisplay({ colour: values });
    else for (const k of COLOUR_KEYS) inputs[k].value = String(live.store.display.colour[k]);
  };
  const sliders = COLOUR_KEYS.map((name) => {
    inputs[name] = el('input', { type: 'range', name, min: '0', max: '128', value: '64', onchange: send });
    return labelled(name[0].toUpperCase() + name.slice(1), inputs[name]);
  });
  return el('fieldset', { class: 'sliders' }, el('legend', {}, 'Colour'), ...sliders, status);
}

// Talk with an audio format, folded under the talk switch.
const TALK_FORMAT = {
  label: 'Talk with this format',
  method: 'ControlTalking',
  name: 'talk-format',
  fields: [
    { key: 'enable', label: 'Talk', kind: 'bool', value: true },
    {
      key: 'encode',
      label: 'Encoding',
      kind: 'select',
      value: 'G711a',
      options: [
        ['G711a', 'G.711 A-law'],
        ['G711u', 'G.711 µ-law'],
        ['PCM', 'PCM'],
      ],
    },
    { key: 'sampleRate', label: 'Sample rate', kind: 'number', value: 8000, min: 8000, max: 48000 },
    { key: 'depth', label: 'Bit depth', kind: 'number', value: 16, min: 8, max: 16 },
  ],
  describe: (ok) =>
    ok ? [true, 'talk switched'] : [false, 'the device refused it; log in and start live video first'],
};

// Switches that need no live video.
const PLAIN_SWITCHES = [
  { label: 'Auto focus', method: 'SetAutoAFEnable', name: 'focus', key: (on) => ({ enable: on }) },
  { label: 'Anti-aliasing', method: 'SetAntiAliasMode', name: 'antialias', key: (on) => ({ mode: on ? 1 : 0 }) },
];

// The display modes; what is set is kept in the display settings.
const MODE_ROWS = [
  { label: 'Display ratio', method: 'SetShowMode', modes: DISPLAY_RATIOS, patch: (i) => ({ ratio: i }) },
  {
    label: 'Multi-screen',
    method: 'SetShowMultiScreenMode',
    modes: MULTI_SCREEN_MODES,
    patch: (i) => ({ multiScreen: MULTI_SCREEN_MODES[i] }),
  },
  {
    label: 'Fisheye',
    method: 'SetFeShowMode',
    modes: FISHEYE_MODES,
    patch: (i) => ({ fisheye: FISHEYE_MODES[i], fisheyeChosen: true }),
  },
];

// The current view, named, and a list to pick another beside the live
// video button, which plays on the view it shows; the outcome goes to
// `status`.
function viewPicker(live, status) {
  const picker = el('select', {
    name: 'currentView',
    'data-view-picker': '',
    // A refusal puts the list back to the view in force.
    onchange: async () => {
      await live.selectView(Number(picker.value), status);
      picker.show(live.state());
    },
  });
  picker.show = ({ split, currentView, players = {} }) => {
    picker.replaceChildren(
      ...Array.from({ length: split }, (_, view) =>
        el('option', { value: String(view) }, `${view + 1}${players[String(view)] ? ', playing' : ''}`),
      ),
    );
    picker.value = String(currentView);
  };
  picker.show(live.state());
  return { field: labelled('View', picker), picker };
}

// Live video on the view picked, split and full screen.
function videoRows(client, live) {
  const connect = methodForm(client, {
    label: 'Connect live video',
    method: 'ConnectRealVideo',
    name: 'connect-video',
    fieldsInRow: true,
    fields: [
      { key: 'channel', label: 'Channel', kind: 'number', value: 1, min: 0 },
      {
        key: 'stream',
        label: 'Stream',
        kind: 'select',
        value: 0,
        options: [
          [0, 'main'],
          [1, 'sub'],
        ],
      },
    ],
    check: ({ channel }) =>
      !Number.isInteger(channel) || channel < 0
        ? 'the channel is a whole number, 0 or more'
        : !live.state().loggedIn
          ? 'log in first'
          : null,
    describe: (r) =>
      r
        ? [true, `live video playing on view ${live.state().currentView + 1}`]
        : [false, 'the device has no video for that channel'],
    after: (r, { channel, stream }) => {
      if (!r) return;
      const view = live.state().currentView;
      const { channels, streams } = live.store.display;
      live.changeDisplay({ channels: { ...channels, [view]: channel }, streams: { ...streams, [view]: stream } });
    },
  });
  const buttonRow = connect.lastElementChild;
  live.viewPicker = viewPicker(live, buttonRow.querySelector('[data-status]'));
  buttonRow.firstElementChild.after(live.viewPicker.field);
  return [
    connect,
    live.split,
    actionRow(client, {
      label: 'Full screen',
      method: 'OnFullScreenClk',
      name: 'fullscreen',
      describe: (r) => (r ? [true, 'full screen; Esc leaves it'] : [false, 'the host refused full screen']),
    }),
  ];
}

// The talk switch, and talk with an audio format, folded: used rarely, it
// comes after the primary controls.
function talkRows(client, live) {
  const talk = onOff(client, {
    label: 'Talk',
    method: 'ControlTalking',
    name: 'talk',
    key: (on) => ({ flag: on ? 1 : 0 }),
    check: (on) => (on && !live.state().loggedIn ? 'log in first' : null),
    refused: (on) => (on ? 'the device refused to talk' : 'no talk to stop'),
    changed: (on) => live.changeDisplay({ talk: on }),
  });
  return [
    talk,
    el(
      'details',
      { class: 'talk-format' },
      el('summary', {}, 'Talk audio format'),
      methodForm(client, {
        ...TALK_FORMAT,
        after: (ok, { enable }) => {
          if (!ok) return;
          live.changeDisplay({ talk: enable });
          talk.show(enable);
        },
      }),
    ),
  ];
}

// Snapshot and record, then the snapshots' thumbnails.  A snapshot takes
// the next free number after its path; a recording the next free name
// like the offered one, or the typed one once the user agrees to replace
// it.  Each says which file it wrote.
function captureRows(client, live) {
  const recordPath = textInput('recordPath', 'recordings/clip.dav');
  let lastNumber = 0;
  let snapshotPath = '';
  let recordingTo = null;
  const recordStatusNote = () => (recordingTo ? [': writing ', fileLink(recordingTo)] : []);
  return [
    methodForm(client, {
      label: 'Snapshot',
      method: 'SnapOnePicture',
      name: 'snapshot',
      fields: [{ key: 'path', label: 'Snapshot path', value: 'pictures/snapshot' }],
      check: ({ path }) => live.needVideo() || pathRefusal(path, { required: true }),
      prepare: async (values) => {
        let number = lastNumber;
        const name = await freeName(values.path, {
          from: lastNumber + 1,
          nameOf: (n) => `${values.path}-${(number = n)}.jpg`,
        });
        if (!name) return { refusal: `no free name after ${values.path}; type another path` };
        lastNumber = number;
        snapshotPath = name;
        return { values: { path: name.slice(0, -'.jpg'.length) } };
      },
      params: ({ path }) => ({ path, format: 'jpg', flag: false }),
      describe: (r) =>
        r
          ? [true, ['picture saved as ', fileLink(snapshotPath)]]
          : [false, 'no picture: the path must stay inside the data folder'],
      after: (r) => {
        release(snapshotPath);
        if (!r) return;
        live.addThumbnail(snapshotPath, live.state().currentView);
        filesChanged();
      },
    }),
    labelled('Recording path', recordPath),
    onOff(client, {
      label: 'Record',
      method: 'RecordVideo',
      name: 'record',
      check: (on) =>
        on
          ? live.needVideo() || pathRefusal(recordPath.value, { noun: 'recording path', required: true })
          : live.store.display.recordingView === null
            ? 'no recording is running'
            : null,
      prepare: async (on) => {
        if (!on) return { params: { path: recordingTo || recordPath.value, format: 0, enable: false } };
        const chosen = await nameToWrite(recordPath, recordPath.value);
        if (chosen.refusal) return chosen;
        recordingTo = chosen.name;
        return { params: { path: chosen.name, format: 0, enable: true } };
      },
      done: (on) => (on ? recordStatusNote() : recordingTo ? [': saved as ', fileLink(recordingTo)] : []),
      refused: (on) => (on ? 'no recording: the path must stay inside the data folder' : 'no recording to stop'),
      // The name stays claimed while the recording runs.
      answered: (on, ok) => {
        if (!on && ok) filesChanged();
        if (on && ok) return;
        if (recordingTo) release(recordingTo);
        recordingTo = null;
      },
      changed: (on) => live.changeDisplay({ recordingView: on ? live.state().currentView : null }),
    }),
    live.thumbnails,
  ];
}

// Local enlarge, the display switches and modes, colour and the overlay.
function displayRows(client, live) {
  const imagePath = textInput('imagePath', 'pictures/snapshot-1.jpg');
  return [
    onOff(client, {
      label: 'Local enlarge',
      method: 'PartialEnlarged',
      name: 'enlarge',
      key: (on) => ({ enable: on }),
      check: (on) => (on ? live.needVideo() : null),
      changed: (on) => live.changeDisplay({ enlarge: on }),
    }),
    ...PLAIN_SWITCHES.map((row) => onOff(client, row)),
    ...MODE_ROWS.map(({ patch, ...row }) =>
      modeSelect(client, { ...row, changed: (index) => live.changeDisplay(patch(index)) }),
    ),
    colourSliders(client, live),
    labelled('Overlay image', imagePath),
    onOff(client, {
      label: 'Image overlay',
      method: 'ShowImageInWindow',
      name: 'overlay',
      key: (on) => ({ Path: imagePath.value, enable: on }),
    }),
  ];
}

export class LivePanel {
  // `store` is the page's store (page_store.js); `changeDisplay(patch)`
  // changes its display settings and redraws what shows them;
  // `selectView(view, status)` makes a view current.
  constructor(client, { store, changeDisplay, selectView }) {
    Object.assign(this, { store, changeDisplay, selectView });
    this.thumbnails = el('div', {
      class: 'thumbnails',
      'data-thumbnails': '',
      role: 'group',
      'aria-label': 'Snapshots',
    });
    this.split = splitRow(client);
    const [talk, talkFormat] = talkRows(client, this);
    this.element = panel(
      'Live',
      ...videoRows(client, this),
      talk,
      ...captureRows(client, this),
      talkFormat,
      ...displayRows(client, this),
    );
  }

  // The view state, or a fresh page's while there is none.
  state() {
    return this.store.viewOrFresh();
  }

  // Why a call that needs live video on the current view cannot go, or nothing.
  needVideo() {
    const { players, currentView } = this.state();
    return players && players[String(currentView)] ? null : `start live video on view ${currentView + 1} first`;
  }

  // The newest first; each links to the picture in the data folder.  A
  // page that does not see the folder shows the picture's name only.
  addThumbnail(path, view) {
    if (!seesDataFolder()) return;
    const url = dataUrl(path);
    const image = el('img', {
      src: url,
      alt: `Snapshot ${path} of view ${view + 1}`,
      'data-thumbnail': path,
      width: '88',
      height: '72',
    });
    this.thumbnails.prepend(el('a', { href: url, target: '_blank', title: path }, image));
    while (this.thumbnails.children.length > MAX_THUMBNAILS) this.thumbnails.lastElementChild.remove();
  }

  update(state) {
    this.split.show(state.split);
    this.viewPicker.picker.show(state);
    // Players that went away stop their recording indicator.
    const { recordingView } = this.store.display;
    if (recordingView !== null && !(state.players || {})[String(recordingView)])
      this.changeDisplay({ recordingView: null });
  }
}
