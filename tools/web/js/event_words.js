// Page events in words: what each one means and its arguments as a user
// reads them.  An argument is a name, [name, words] with words a table of
// values or a function of the value, or null for a place the plug-in
// always fills with 0, which is not shown.  A text argument that holds a
// JSON message is shown as its event name and parameters.
const PLAYING = ['video', { 1: 'playing', 0: 'stopped' }];
const VIEW = ['view', (v) => (Number.isInteger(v) ? String(v + 1) : JSON.stringify(v))];
const BOX = ['left', 'top', 'right', 'bottom'];

export const EVENT_WORDS = {
  StateChanged: ['live video state changed', [null, PLAYING, null]],
  ErrorCode: ['live video error', ['error code', ['video', { 1: 'lost', [-1]: 'back' }]]],
  DownLoadError: ['download failed', [['progress', { [-1]: 'failed' }], null]],
  RegionChanged: ['region chosen on the view', [VIEW, ...BOX]],
  VideoAnalyzeConfig: ['analysis shapes changed', ['configuration']],
  FileDialogInfo: ['file dialog answered', ['file name', 'path', 'accepts']],
  FocusZoomStatus: ['focus and zoom', ['focus', 'zoom', 'status']],
  LocalFocus: ['local focus region', [null, ...BOX]],
  MousePtzEvent: ['distance measured', [VIEW, null, 'x', 'y', null, null, null]],
  ResolutionChange: ['resolution changed', ['width', 'height']],
  RButtonDown: ['local enlarge cancelled', ['state']],
  JpegVideoJoinInfo: [
    'picture join result',
    [['succeeded', { true: 'yes', false: 'no' }], 'panorama', 'distance', 'picture'],
  ],
  OutPutStringInfo: ['device information', ['kind', 'information']],
  RecordDiskFull: ['recording disk full', []],
  KeepRegionInfo: ['keep region', BOX],
  FeInstallMode: ['fisheye install mode', ['mode']],
  SplitMode: ['split mode', ['data']],
  message: ['message from the plug-in', ['message']],
};

// A text argument that is a JSON message {"event", "params"}: its words.
function messageWords(text) {
  try {
    const value = JSON.parse(text);
    if (value && typeof value === 'object' && typeof value.event === 'string') {
      const params =
        value.params && typeof value.params === 'object'
          ? Object.entries(value.params)
              .map(([k, v]) => `${k} = ${typeof v === 'string' ? v : JSON.stringify(v)}`)
              .join(', ')
          : '';
      return `${value.event}${params ? `: ${params}` : ''}`;
    }
    return JSON.stringify(value);
  } catch {
    return text;
  }
}

const valueText = (value) =>
  typeof value === 'string' ? messageWords(value) : value === null ? 'none' : JSON.stringify(value);

// An argument's name and its value in words.
function argumentWords(naming, value, i) {
  if (naming === undefined) return [`argument ${i + 1}`, valueText(value)];
  if (typeof naming === 'string') return [naming, valueText(value)];
  const [name, words] = naming;
  const said = typeof words === 'function' ? words(value) : words[String(value)];
  return [name, said ?? valueText(value)];
}

// [description, [[name, value text], ...]] for an event.
export function eventInWords(event, args) {
  const [description, argumentNames] = EVENT_WORDS[event] || [event, []];
  const named = (args || []).map((value, i) =>
    argumentNames[i] === null ? null : argumentWords(argumentNames[i], value, i),
  );
  return [description, named.filter((pair) => pair !== null)];
}
