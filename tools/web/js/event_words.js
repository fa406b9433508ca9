// Page events in words: what each one means and the names of its
// arguments.  A text argument that holds a JSON message is shown as its
// event name and parameters.
export const EVENT_WORDS = {
  StateChanged: ['live video state changed', ['index', 'playing (1) or stopped (0)', 'reserved']],
  ErrorCode: ['live video error', ['code', 'lost (1) or back (-1)']],
  DownLoadError: ['download failed', ['progress', 'reserved']],
  RegionChanged: ['region chosen on the view', ['index', 'left', 'top', 'right', 'bottom']],
  VideoAnalyzeConfig: ['analysis shapes changed', ['configuration']],
  FileDialogInfo: ['file dialog answered', ['file name', 'path', 'accepts']],
  FocusZoomStatus: ['focus and zoom', ['focus', 'zoom', 'status']],
  LocalFocus: ['local focus region', ['reserved', 'left', 'top', 'right', 'bottom']],
  MousePtzEvent: ['distance measured', ['view', 'reserved', 'x', 'y']],
  ResolutionChange: ['resolution changed', ['width', 'height']],
  RButtonDown: ['local enlarge cancelled', ['state']],
  JpegVideoJoinInfo: ['picture join result', ['succeeded', 'panorama', 'distance', 'picture']],
  OutPutStringInfo: ['device information', ['kind', 'information']],
  RecordDiskFull: ['recording disk full', []],
  KeepRegionInfo: ['keep region', ['left', 'top', 'right', 'bottom']],
  FeInstallMode: ['fisheye install mode', ['mode']],
  SplitMode: ['split mode', ['data']],
  message: ['message from the plug-in', ['message']],
};

// A text argument that is a JSON message {"event", "params"}: its words.
function messageWords(text) {
  try {
    const value = JSON.parse(text);
    if (value && typeof value === 'object' && typeof value.event === 'string') {
      const params = value.params && typeof value.params === 'object'
        ? Object.entries(value.params).map(([k, v]) => `${k} = ${typeof v === 'string' ? v : JSON.stringify(v)}`).join(', ')
        : '';
      return `${value.event}${params ? `: ${params}` : ''}`;
    }
    return JSON.stringify(value);
  } catch {
    return text;
  }
}

// [description, [[name, value text], ...]] for an event.
export function eventInWords(event, args) {
  const [description, names] = EVENT_WORDS[event] || [event, []];
  const named = (args || []).map((value, i) => {
    const text = typeof value === 'string' ? messageWords(value) : value === null ? 'none' : JSON.stringify(value);
    return [names[i] || `argument ${i + 1}`, text];
  });
  return [description, named];
}
