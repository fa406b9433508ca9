// The demo page's logic that needs no browser: typed date-times, event
// arguments in words, shape names, paths in the data folder, the names of
// the files the page has written, and the display settings sent again
// after the service came back.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { deviceTime, spanProblem } from '../web/js/date_time.js';
import { eventInWords } from '../web/js/event_words.js';
import { shapeName } from '../web/js/geometry.js';
import { DisplaySettings, SESSION_ONLY } from '../web/js/display_settings.js';
import { pathRefusal } from '../web/js/data_path.js';
import { freeName, nameToWrite, numbered, release, timeNumber } from '../web/js/free_names.js';
import { intoItsFolder } from '../web/js/playback_panel.js';
import { callErrorText } from '../web/js/call_runner.js';
import { portsFrom, portsInWords } from '../web/js/service_place.js';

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
  assert.deepEqual(display.words(), [
    '16:9',
    'fisheye VRPano',
    'colour: brightness 64, contrast 64, saturation 64, hue 70',
  ]);
  const said = await display.sendAgain(client);
  assert.deepEqual(
    calls.map(([method]) => method),
    ['SetShowMode', 'SetFeShowMode', 'SetColor'],
  );
  assert.deepEqual(calls[0][1], { mode: 2 });
  assert.equal(calls[1][1].mode, 22);
  assert.equal(
    said,
    'display settings sent again: 16:9, fisheye VRPano (refused), colour: brightness 64, contrast 64, saturation 64, hue 70',
  );
});

test('a numbered name puts the number before the extension', () => {
  const cases = [
    ['recordings/clip.dav', 1, 'recordings/clip.dav'],
    ['recordings/clip.dav', 2, 'recordings/clip-2.dav'],
    ['by-time.dav', 10, 'by-time-10.dav'],
    ['notes', 3, 'notes-3'],
    ['a.b/notes', 2, 'a.b/notes-2'],
    ['pictures/.hidden', 2, 'pictures/.hidden-2'],
  ];
  for (const [path, n, expected] of cases) assert.equal(numbered(path, n), expected, `${path} ${n}`);
});

// A stand-in for the page's question to the user: notes the question in
// `asked` and answers `yes`.
const answering = (asked) => (yes) => (text) => {
  asked.push(text);
  return yes;
};

test('no file is replaced unasked: offered names take a free one, typed ones that exist ask first', async () => {
  const onDisk = new Set(['downloads/by-time.dav', 'downloads/by-time-2.dav', 'downloads/mine.dav']);
  const isTaken = async (path) => onDisk.has(path);
  const offered = { value: 'by-time.dav', defaultValue: 'by-time.dav' };
  const typed = { value: 'mine.dav', defaultValue: 'by-time.dav' };
  const asked = [];
  const answer = answering(asked);

  // Two downloads in a row: the first name is still claimed while the
  // device has not written it.
  const first = await nameToWrite(offered, 'downloads/by-time.dav', { isTaken, ask: answer(true) });
  const second = await nameToWrite(offered, 'downloads/by-time.dav', { isTaken, ask: answer(true) });
  assert.deepEqual([first, second], [{ name: 'downloads/by-time-3.dav' }, { name: 'downloads/by-time-4.dav' }]);
  // Once written or given up, the name is the disk's to tell.
  release(first.name);
  assert.equal(await freeName('downloads/by-time.dav', { isTaken }), 'downloads/by-time-3.dav');
  assert.equal(asked.length, 0, 'an offered name never asks');

  assert.match(
    (await nameToWrite(typed, 'downloads/mine.dav', { isTaken, ask: answer(false) })).refusal,
    /exists and was kept/,
  );
  assert.deepEqual(await nameToWrite(typed, 'downloads/mine.dav', { isTaken, ask: answer(true) }), {
    name: 'downloads/mine.dav',
  });
  assert.deepEqual(asked, ['downloads/mine.dav exists. Replace it?', 'downloads/mine.dav exists. Replace it?']);
  assert.deepEqual(await nameToWrite(typed, 'downloads/new.dav', { isTaken, ask: answer(false) }), {
    name: 'downloads/new.dav',
  });
  assert.equal(asked.length, 2, 'a free typed name does not ask');

  // Pictures are numbered from the last one this page took, and skip
  // numbers earlier pages left.
  onDisk.add('pictures/snapshot-1.jpg');
  const picture = (n) => `pictures/snapshot-${n}.jpg`;
  assert.equal(await freeName('pictures/snapshot', { isTaken, nameOf: picture }), 'pictures/snapshot-2.jpg');
  assert.equal(await freeName('pictures/snapshot', { isTaken, nameOf: picture, from: 2 }), 'pictures/snapshot-3.jpg');
});

test('a page that cannot see the data folder names files by the time and asks before a typed name', async () => {
  const isTaken = async () => {
    throw new Error('a page of another origin must not ask its own server');
  };
  const now = () => 20261213201530;
  const offered = { value: 'clip.dav', defaultValue: 'clip.dav' };
  const typed = { value: 'mine.dav', defaultValue: 'clip.dav' };
  const asked = [];
  const answer = answering(asked);
  const options = { isTaken, unseen: true, now, ask: answer(false) };

  const first = await nameToWrite(offered, 'recordings/clip.dav', options);
  const second = await nameToWrite(offered, 'recordings/clip.dav', options);
  assert.deepEqual(
    [first, second],
    [{ name: 'recordings/clip-20261213201530.dav' }, { name: 'recordings/clip-20261213201531.dav' }],
  );
  const picture = (n) => `pictures/snapshot-${n}.jpg`;
  assert.equal(
    await freeName('pictures/snapshot', { isTaken, unseen: true, now, nameOf: picture, from: 3 }),
    'pictures/snapshot-20261213201530.jpg',
  );
  assert.equal(asked.length, 0, 'an offered name never asks');

  assert.match((await nameToWrite(typed, 'recordings/mine.dav', options)).refusal, /not written/);
  assert.deepEqual(await nameToWrite(typed, 'recordings/mine.dav', { ...options, ask: answer(true) }), {
    name: 'recordings/mine.dav',
  });
  assert.equal(asked.length, 2);
  assert.match(asked[0], /may exist already/);
  for (const name of [first.name, second.name, 'pictures/snapshot-20261213201530.jpg', 'recordings/mine.dav'])
    release(name);

  assert.equal(timeNumber(new Date(2026, 0, 2, 3, 4, 5)), 20260102030405);
});

test('a download "into its folder" is checked where the device writes it', () => {
  const cases = [
    ['clips/by-file.dav', 'clips/by-file.dav'],
    ['clips\\by-file.dav', 'clips/by-file.dav'],
    ['a/b/c.dav', 'a/b/c.dav'],
    ['by-file.dav', 'by-file.dav/by-file.dav'],
  ];
  for (const [saveName, expected] of cases) assert.equal(intoItsFolder(saveName), expected, saveName);
});

test('a page of another origin looks at the nine ports from 23410, or at those its address names', () => {
  const nine = [23410, 23411, 23412, 23413, 23414, 23415, 23416, 23417, 23418];
  const cases = [
    ['', nine],
    ['?other=1', nine],
    ['?ports=23500', [23500]],
    ['?ports=23500-23502,23410', [23500, 23501, 23502, 23410]],
    ['?ports=23500,23500-23501', [23500, 23501]],
    ['?ports=1,65535', [1, 65535]],
    ['?ports=', null],
    ['?ports=0', null],
    ['?ports=65536', null],
    ['?ports=23502-23500', null],
    ['?ports=23500,x', null],
    ['?ports=-5', null],
  ];
  for (const [search, expected] of cases) assert.deepEqual(portsFrom(search), expected, search);
  assert.equal(portsFrom('?ports=1-65535').length, 64, 'a long range is cut short');
  assert.equal(portsInWords(nine), 'ports 23410–23418');
  assert.equal(portsInWords([23500, 23410]), 'ports 23500, 23410');
  assert.equal(portsInWords([23500]), 'port 23500');
});

test('a failed call is said in words, without the internal name of its method', () => {
  for (const code of [-32601, -32602, -32000, -32001, -32603, null]) {
    const text = callErrorText('ConnectRealVideo', { code, message: 'not connected to the service' });
    assert.doesNotMatch(text, /ConnectRealVideo/, String(code));
    assert.notEqual(text.trim(), '', String(code));
  }
});
