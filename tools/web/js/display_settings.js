// What the page last set successfully on the live view, so that the views
// can show it: display ratio, multi-screen and fisheye modes, colour, local
// enlarge, and the recording and talk indicators.  Channels and streams are kept per
// view, as live video was started on it.  The settings the person chose
// are sent again when a new session starts after the service came back;
// what belonged to the session (players, recording, talk, enlarge) ends
// with it.
import { DISPLAY_RATIOS, FISHEYE_MODES, MULTI_SCREEN_MODES } from './modes.js';

const DEFAULT_COLOUR = 64;

// What lasts only as long as the session: the settings once it ended.
export const SESSION_ONLY = { enlarge: false, recordingView: null, talk: false, channels: {}, streams: {} };

// Each setting in words while it differs from a fresh page, and for those
// the person chose, the call that sets it again.
const SETTINGS = [
  { words: (d) => (d.ratio !== 0 ? DISPLAY_RATIOS[d.ratio] : null), call: (d) => ['SetShowMode', { mode: d.ratio }] },
  {
    words: (d) => (d.multiScreen !== 'Original' ? `multi-screen ${d.multiScreen}` : null),
    call: (d) => ['SetShowMultiScreenMode', { mode: MULTI_SCREEN_MODES.indexOf(d.multiScreen) }],
  },
  {
    words: (d) => (d.fisheyeChosen ? `fisheye ${d.fisheye}` : null),
    call: (d) => ['SetFeShowMode', { mode: FISHEYE_MODES.indexOf(d.fisheye) }],
  },
  {
    words: ({ colour: c }) =>
      Object.values(c).some((v) => v !== DEFAULT_COLOUR)
        ? `colour: brightness ${c.brightness}, contrast ${c.contrast}, saturation ${c.saturation}, hue ${c.hue}`
        : null,
    call: (d) => ['SetColor', { regionIndex: 0, ...d.colour }],
  },
  { words: (d) => (d.enlarge ? 'local enlarge' : null) },
  { words: (d) => (d.recordingView !== null ? `recording view ${d.recordingView + 1}` : null) },
  { words: (d) => (d.talk ? 'talking' : null) },
];

export class DisplaySettings {
  constructor() {
    this.ratio = 0;
    this.multiScreen = 'Original';
    this.fisheye = 'Original';
    this.fisheyeChosen = false;
    this.colour = {
      brightness: DEFAULT_COLOUR,
      contrast: DEFAULT_COLOUR,
      saturation: DEFAULT_COLOUR,
      hue: DEFAULT_COLOUR,
    };
    this.enlarge = false;
    this.recordingView = null;
    this.talk = false;
    this.channels = {};
    this.streams = {};
  }

  set(patch) {
    Object.assign(this, patch);
  }

  // The active settings in words, for the indicator line under the views.
  words() {
    return SETTINGS.map(({ words }) => words(this)).filter((text) => text !== null);
  }

  // Sends the chosen settings again; gives back a sentence for the event
  // log, or nothing when none was chosen.
  async sendAgain(client) {
    const said = [];
    for (const { words, call } of SETTINGS) {
      const text = words(this);
      if (text === null || !call) continue;
      const [method, params] = call(this);
      const ok = await client.call(method, params).catch(() => false);
      said.push(ok ? text : `${text} (refused)`);
    }
    return said.length ? `display settings sent again: ${said.join(', ')}` : '';
  }
}
