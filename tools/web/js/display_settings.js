// What the page last set successfully on the live view, so that the views
// can show it: display ratio, multi-screen and fisheye modes, colour, local
// enlarge, and the recording and talk indicators.  Channels are kept per
// view, as live video was started on it.
export const display = {
  ratio: 0,
  multiScreen: 'Original',
  fisheye: 'Original',
  fisheyeChosen: false,
  colour: { brightness: 64, contrast: 64, saturation: 64, hue: 64 },
  enlarge: false,
  recordingView: null,
  talk: false,
  channels: {},
};

const listeners = [];

export function onDisplayChange(listener) {
  listeners.push(listener);
}

export function setDisplay(patch) {
  Object.assign(display, patch);
  for (const listener of listeners) listener(display);
}

// The active settings in words, for the indicator line under the views.
export function activeSettings() {
  const words = [];
  if (display.ratio !== 0) words.push(['Original ratio', '16:9'][display.ratio - 1]);
  if (display.multiScreen !== 'Original') words.push(`multi-screen ${display.multiScreen}`);
  if (display.fisheyeChosen) words.push(`fisheye ${display.fisheye}`);
  const c = display.colour;
  if (c.brightness !== 64 || c.contrast !== 64 || c.saturation !== 64 || c.hue !== 64) {
    words.push(`colour b${c.brightness} c${c.contrast} s${c.saturation} h${c.hue}`);
  }
  if (display.enlarge) words.push('local enlarge');
  if (display.recordingView !== null) words.push(`recording view ${display.recordingView + 1}`);
  if (display.talk) words.push('talking');
  return words;
}
