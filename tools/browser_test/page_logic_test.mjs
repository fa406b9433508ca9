// The demo page's logic that needs no browser: typed date-times, event
// arguments in words, shape names, paths in the data folder, and the
// display settings sent again after the service came back.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deviceTime, spanProblem } from '../web/js/date_time.js';
import { eventInWords } from '../web/js/event_words.js';
import { shapeName } from '../web/js/geometry.js';
import { DisplaySettings, SESSION_ONLY } from '../web/js/display_settings.js';
import { pathRefusal } from '../web/js/data_path.js';

test('a typed date-time is read as the device writes it, or refused', () => {
  const cases = [
    ['2026-12-12 08:00:00', '2026-12-12 08:00:00'],
    ['2026-12-12 08:00', '2026-12-12 08:00:00'],
    ['2026-12-12T08:00:05', '2026-12-12 08:00:05'],
    [' 2026-01-01 00:00:00 ', '2026-01-01 00:00:00'],
    ['2024-02-29 12:00:00', '2024-02-29 12:00:00'],
    ['2026-02-29 12:00:00', null],
    ['2026-13-01 12:00:00', null],
    ['2026-12-12 24:00:00', null],
    ['2026-12-12 08:60:00', null],
    ['12/12/2026 08:00', null],
    ['', null],
  ];
  for (const [typed, expected] of cases) assert.equal(deviceTime(typed), expected, typed);
});

test('a span must run forwards between two date-times that exist', () => {
  assert.equal(spanProblem('2026-12-12 08:00:00', '2026-12-12 08:05'), null);
  assert.match(spanProblem('2026-12-12 08:05:00', '2026-12-12 08:05:00'), /end must come after/);
  assert.match(spanProblem('2026-12-12 08:05:00', '2026-12-12T07:05:00'), /end must come after/);
  assert.match(spanProblem('2026-12-12 08:00:00', 'tomorrow'), /YYYY-MM-DD/);
});

test('event arguments are named for a user; the zeros the plug-in always sends are left out', () => {
  const cases = [
    ['StateChanged', [0, 1, 0], [['video', 'playing']]],
    ['StateChanged', [0, 0, 0], [['video', 'stopped']]],
    [
      'ErrorCode',
      [17, 1],
      [
        ['error code', '17'],
        ['video', 'lost'],
      ],
    ],
    ['DownLoadError', [-1, 0], [['progress', 'failed']]],
    [
      'MousePtzEvent',
      [0, 0, 5, 6, 0, 0, 0],
      [
        ['view', '1'],
        ['x', '5'],
        ['y', '6'],
      ],
    ],
    [
      'message',
      ['{"event": "CatchPicture", "params": {"path": "a.jpg"}}'],
      [['message', 'CatchPicture: path = a.jpg']],
    ],
    [
      'SomethingNew',
      [3, 'text'],
      [
        ['argument 1', '3'],
        ['argument 2', 'text'],
      ],
    ],
  ];
  for (const [event, args, expected] of cases) assert.deepEqual(eventInWords(event, args)[1], expected, event);
});

test('shapes are named as a user knows them', () => {
  const cases = [
    [{ shapeType: 'TarrowLineShape', markedName: 'arrow' }, 'line'],
    [{ shapeType: 'Rect', markedName: 'Rect' }, 'rectangle'],
    [{ shapeType: 'BigSmallFilterBox' }, 'rectangle'],
    [{ shapeType: 'Polygon', markedName: 'area' }, 'polygon'],
    [{ shapeType: '', markedName: 'line' }, 'line'],
    [{ shapeType: 'PixelCounter', markedName: 'counter' }, 'shape'],
    [{}, 'shape'],
  ];
  for (const [shape, name] of cases) assert.equal(shapeName(shape), name, JSON.stringify(shape));
});

const OUTSIDE = 'the path must stay inside the data folder';

test('a path that leaves the data folder is refused before it is sent', () => {
  const cases = [
    ['notes.txt', {}, null],
    ['pictures/', {}, null],
    ['config/exported.json', {}, null],
    ['..notes', {}, null],
    ['a..b/c', {}, null],
    ['', {}, null],
    ['..', {}, OUTSIDE],
    ['../notes.txt', {}, OUTSIDE],
    ['pictures/../../etc', {}, OUTSIDE],
    ['pictures\\..\\x', {}, OUTSIDE],
    ['pictures/..', {}, OUTSIDE],
    ['/etc/passwd', {}, OUTSIDE],
    ['\\server\\share', {}, OUTSIDE],
    ['C:notes.txt', {}, OUTSIDE],
    ['c:\\notes.txt', {}, OUTSIDE],
    ['../x.dav', { noun: 'file name' }, 'the file name must stay inside the data folder'],
    ['', { required: true }, 'type a file name'],
    ['   ', { required: true }, 'type a file name'],
    ['/x.dav', { required: true }, OUTSIDE],
  ];
  for (const [path, options, expected] of cases)
    assert.equal(pathRefusal(path, options), expected, `${JSON.stringify(path)} ${JSON.stringify(options)}`);
});

test('after the service came back the chosen display settings are sent again and the session ones are dropped', async () => {
  const calls = [];
  const client = { call: async (method, params) => (calls.push([method, params]), method !== 'SetFeShowMode') };
  const display = new DisplaySettings();
  assert.equal(await display.sendAgain(client), '', 'nothing chosen, nothing sent');
  assert.deepEqual(calls, []);

  display.set({
    ratio: 2,
    fisheye: 'VRPano',
    fisheyeChosen: true,
    colour: { ...display.colour, hue: 70 },
    talk: true,
    recordingView: 1,
  });
  display.set(SESSION_ONLY);
  assert.deepEqual(display.words(), ['16:9', 'fisheye VRPano', 'colour b64 c64 s64 h70']);
  const said = await display.sendAgain(client);
  assert.deepEqual(
    calls.map(([method]) => method),
    ['SetShowMode', 'SetFeShowMode', 'SetColor'],
  );
  assert.deepEqual(calls[0][1], { mode: 2 });
  assert.equal(calls[1][1].mode, 22);
  assert.equal(said, 'display settings sent again: 16:9, fisheye VRPano (refused), colour b64 c64 s64 h70');
});
