// Live controls: video, full screen, split, talk, snapshot with its
// thumbnail, record, local enlarge, focus, the display modes (names from
// their tables), the colour sliders and the image overlay.  Each switch
// shows whether it is on; what was set goes to the display settings, so
// that the views draw it.
import { el, labelled, numberInput, panel, runCall, show, statusLine, textInput } from './ui.js';
import { DISPLAY_RATIOS, FISHEYE_MODES, MULTI_SCREEN_MODES, SPLITS } from './modes.js';
import { display, setDisplay } from './display_settings.js';

// A pair of buttons that send the same method with a flag on and off; the
// one in force is pressed.  `check(on)` may refuse before calling.
function onOff(client, { label, method, key, name, check, refused, changed }) {
  const status = statusLine(name);
  const buttons = [];
  const button = (on) => {
    const node = el('button', {
      type: 'button', 'data-action': `${name}-${on ? 'on' : 'off'}`, 'aria-pressed': String(!on),
      'aria-label': `${label} ${on ? 'on' : 'off'}`,
      onclick: async () => {
        const problem = check ? check(on) : null;
        if (problem) return show(status, false, problem);
        const ok = await runCall(client, status, method, key(on),
          (r) => (r === true || r === 0 ? [true, `${label.toLowerCase()} ${on ? 'on' : 'off'}`] : [false, refused ? refused(on) : 'the device refused it']));
        if (ok === true || ok === 0) {
          for (const b of buttons) b.setAttribute('aria-pressed', String(b === node));
          if (changed) changed(on);
        }
        return ok;
      },
    }, on ? 'On' : 'Off');
    buttons.push(node);
    return node;
  };
  return el('div', { class: 'row', role: 'group', 'aria-label': label },
    el('span', { class: 'row-label' }, label), button(true), button(false), status);
}

// A list of modes: picking one sends its name's index; a refusal puts the
// list back to the mode in force.
function modeSelect(client, { label, method, modes, changed }) {
  const status = statusLine(method);
  let inForce = '0';
  const chooser = el('select', { name: method, 'aria-label': label },
    modes.map((text, index) => el('option', { value: String(index) }, text)));
  chooser.addEventListener('change', async () => {
    const index = Number(chooser.value);
    const ok = await runCall(client, status, method, { mode: index },
      (r) => (r ? [true, `${modes[index]} set`] : [false, `the device refused ${modes[index]}`]));
    if (ok) {
      inForce = chooser.value;
      changed(index);
    } else {
      chooser.value = inForce;
    }
  });
  return el('div', { class: 'row' }, labelled(label, chooser), status);
}

export class LivePanel {
  // `viewState()` reads the last view state pushed by the service.
  constructor(client, { viewState }) {
    this.client = client;
    this.viewState = viewState;
    const channel = numberInput('channel', 1, { min: 0, 'aria-label': 'Channel' });
    const stream = numberInput('stream', 0, { min: 0, max: 1, 'aria-label': 'Stream (0 main, 1 sub)' });
    const snapPath = textInput('snapshotPath', 'pictures/snapshot');
    const recordPath = textInput('recordPath', 'recordings/clip.dav');
    const imagePath = textInput('imagePath', 'pictures/snapshot-1.jpg');
    const state = () => this.viewState() || { loggedIn: false, players: {}, currentView: 0, split: 1 };
    const playingHere = () => Boolean(state().players && state().players[String(state().currentView)]);
    const needVideo = () => (playingHere() ? null : `start live video on view ${state().currentView + 1} first`);
    let snapshots = 0;

    const connectStatus = statusLine('connect-video');
    const connect = async () => {
      const number = Number(channel.value);
      if (!Number.isInteger(number) || number < 0) return show(connectStatus, false, 'the channel is a whole number, 0 or more');
      if (!state().loggedIn) return show(connectStatus, false, 'log in first');
      const view = state().currentView;
      const ok = await runCall(client, connectStatus, 'ConnectRealVideo', { channel: number, stream: Number(stream.value) },
        (r) => (r ? [true, `live video playing on view ${view + 1}`] : [false, `the device has no video for channel ${number}`]));
      if (ok) setDisplay({ channels: { ...display.channels, [view]: number } });
    };

    const splitStatus = statusLine('SetVideoWndNum');
    this.splitButtons = SPLITS.map((num) => el('button', {
      type: 'button', 'data-action': `split-${num}`, 'data-split': String(num), 'aria-pressed': String(num === 1),
      'aria-label': num === 1 ? '1 view, no split' : `Split into ${num}`,
      onclick: () => runCall(client, splitStatus, 'SetVideoWndNum', { num },
        (ok) => (ok ? [true, `split into ${num}`] : [false, `the device refused a split into ${num}`])),
    }, String(num)));

    const colourStatus = statusLine('SetColor');
    const colour = {};
    const sendColour = async () => {
      const values = Object.fromEntries(Object.entries(colour).map(([k, input]) => [k, Number(input.value)]));
      const ok = await runCall(client, colourStatus, 'SetColor', { regionIndex: 0, ...values },
        (r) => (r ? [true, 'colour adjusted'] : [false, 'the device refused the colour']));
      if (ok) setDisplay({ colour: values });
      else for (const [k, input] of Object.entries(colour)) input.value = String(display.colour[k]);
    };
    const sliders = ['brightness', 'contrast', 'saturation', 'hue'].map((name) => {
      colour[name] = el('input', { type: 'range', name, min: '0', max: '128', value: '64', onchange: sendColour });
      return labelled(name[0].toUpperCase() + name.slice(1), colour[name]);
    });

    const snapStatus = statusLine('snapshot');
    this.thumbnails = el('div', { class: 'thumbnails', 'data-thumbnails': '', role: 'group', 'aria-label': 'Snapshots' });
    const snapshot = async () => {
      const problem = needVideo();
      if (problem) return show(snapStatus, false, problem);
      const path = `${snapPath.value}-${++snapshots}`;
      const ok = await runCall(client, snapStatus, 'SnapOnePicture', { path, format: 'jpg', flag: false },
        (r) => (r ? [true, `picture saved as ${path}.jpg`] : [false, 'no picture: the path must stay inside the data folder']));
      if (ok) this.addThumbnail(`${path}.jpg`, state().currentView);
    };

    this.element = panel('Live',
      el('div', { class: 'row' }, labelled('Channel', channel), labelled('Stream', stream)),
      el('div', { class: 'row' }, el('button', { type: 'button', 'data-action': 'connect-video', onclick: connect }, 'Connect live video'),
        connectStatus),
      el('div', { class: 'row', role: 'group', 'aria-label': 'Split' }, el('span', { class: 'row-label' }, 'Split'),
        ...this.splitButtons, splitStatus),
      (() => {
        const status = statusLine('fullscreen');
        return el('div', { class: 'row' }, el('button', {
          type: 'button', 'data-action': 'fullscreen',
          onclick: () => runCall(client, status, 'OnFullScreenClk', {}, (r) => (r ? [true, 'full screen; Esc leaves it'] : [false, 'the host refused full screen'])),
        }, 'Full screen'), status);
      })(),
      onOff(client, {
        label: 'Talk', method: 'ControlTalking', name: 'talk', key: (on) => ({ flag: on ? 1 : 0 }),
        check: (on) => (on && !state().loggedIn ? 'log in first' : null),
        refused: (on) => (on ? 'the device refused to talk' : 'no talk to stop'),
        changed: (on) => setDisplay({ talk: on }),
      }),
      labelled('Snapshot path', snapPath),
      el('div', { class: 'row' }, el('button', { type: 'button', 'data-action': 'snapshot', onclick: snapshot }, 'Snapshot'), snapStatus),
      this.thumbnails,
      labelled('Recording path', recordPath),
      onOff(client, {
        label: 'Record', method: 'RecordVideo', name: 'record', key: (on) => ({ path: recordPath.value, format: 0, enable: on }),
        check: (on) => (on ? needVideo() : display.recordingView === null ? 'no recording is running' : null),
        refused: (on) => (on ? 'no recording: the path must stay inside the data folder' : 'no recording to stop'),
        changed: (on) => setDisplay({ recordingView: on ? state().currentView : null }),
      }),
      onOff(client, {
        label: 'Local enlarge', method: 'PartialEnlarged', name: 'enlarge', key: (on) => ({ enable: on }),
        check: (on) => (on ? needVideo() : null), changed: (on) => setDisplay({ enlarge: on }),
      }),
      onOff(client, { label: 'Auto focus', method: 'SetAutoAFEnable', name: 'focus', key: (on) => ({ enable: on }) }),
      onOff(client, { label: 'Anti-aliasing', method: 'SetAntiAliasMode', name: 'antialias', key: (on) => ({ mode: on ? 1 : 0 }) }),
      modeSelect(client, { label: 'Display ratio', method: 'SetShowMode', modes: DISPLAY_RATIOS, changed: (i) => setDisplay({ ratio: i }) }),
      modeSelect(client, {
        label: 'Multi-screen', method: 'SetShowMultiScreenMode', modes: MULTI_SCREEN_MODES,
        changed: (i) => setDisplay({ multiScreen: MULTI_SCREEN_MODES[i] }),
      }),
      modeSelect(client, {
        label: 'Fisheye', method: 'SetFeShowMode', modes: FISHEYE_MODES,
        changed: (i) => setDisplay({ fisheye: FISHEYE_MODES[i], fisheyeChosen: true }),
      }),
      el('fieldset', { class: 'sliders' }, el('legend', {}, 'Colour'), ...sliders, colourStatus),
      labelled('Overlay image', imagePath),
      onOff(client, { label: 'Image overlay', method: 'ShowImageInWindow', name: 'overlay', key: (on) => ({ Path: imagePath.value, enable: on }) }));
    this.leaveStatus = statusLine('SetFullScreenMode');
  }

  // The newest first; each links to the picture in the data folder.
  addThumbnail(path, view) {
    const url = `/data/${path.split('/').map(encodeURIComponent).join('/')}`;
    const image = el('img', { src: url, alt: `Snapshot ${path} of view ${view + 1}`, 'data-thumbnail': path, width: '88', height: '72' });
    this.thumbnails.prepend(el('a', { href: url, target: '_blank', title: path }, image));
    while (this.thumbnails.children.length > 8) this.thumbnails.lastElementChild.remove();
  }

  update(state) {
    for (const button of this.splitButtons) button.setAttribute('aria-pressed', String(Number(button.dataset.split) === state.split));
    // Players that went away stop their recording indicator.
    if (display.recordingView !== null && !(state.players || {})[String(display.recordingView)]) setDisplay({ recordingView: null });
  }

  leaveFullscreen() {
    return runCall(this.client, this.leaveStatus, 'SetFullScreenMode', { fullscreen: 0 });
  }
}
