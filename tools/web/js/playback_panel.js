// Playback: downloads by time and by file with a progress bar fed by
// polling the progress method, stopping a running download, single frame
// back and volume.  Times are typed, each in one field, and checked before
// anything is sent.  Each control is one row of the panel.
import { el, labelled, panel, show, statusLine } from './dom.js';
import { callErrorText, runCall } from './call_runner.js';
import { actionRow, methodForm } from './call_controls.js';
import { pathRefusal } from './data_path.js';
import { nameToWrite, release } from './free_names.js';
import { fileLink, filesChanged } from './data_files.js';
import { AWAY } from './service_presence.js';
import { deviceTime, spanProblem, today } from './date_time.js';

const POLL_MS = 250;
// The progress line, a live region, changes at these steps only, so that
// a reader hears the start, each quarter and the end.
const PROGRESS_STEP = 25;
const DOWNLOADS = 'downloads';
// A download that reports no progress for this long is given up on.
const STALL_MS = 60000;

const REFUSED = {
  0: 'no download: the device refused it',
  [-6]: 'no download: the file name must stay inside the data folder',
};
const started = (r) => (r === 1 ? [true, 'download started'] : [false, REFUSED[r] || `no download (${r})`]);
// The same, naming the file it writes.
const startedAs = (file) => (r) => (r === 1 ? [true, ['download started: ', fileLink(file)]] : started(r));

// Where "into its folder" writes `saveName`: in the folder it names, or
// in a folder of its own name when it names none.
export function intoItsFolder(saveName) {
  const parts = saveName.split(/[\\/]/);
  if (parts.length > 1 && parts[parts.length - 1] === '') parts.pop();
  const file = saveName.slice(saveName.search(/[^\\/]*$/));
  const folder = parts.length > 1 ? parts.slice(0, -1).join('/') : parts[0];
  return `${folder}/${file}`;
}

// A name field the user typed into: nameToWrite asks before replacing.
const TYPED = { value: 'typed', defaultValue: '' };

// A download named `name` is written under downloads/; the name the page
// offered gives way to a free one, a typed one that exists is replaced
// only when the user agrees.  Gives { values } with the name to send, or
// { refusal }.
async function chooseDownloadName(values, key, input, chosen) {
  const path = `${DOWNLOADS}/${values[key]}`;
  const { name, refusal } = await nameToWrite(input, path);
  if (refusal) return { refusal };
  chosen.file = name;
  return { values: { ...values, [key]: name.slice(DOWNLOADS.length + 1) } };
}

const saveNameRefusal = (name) => pathRefusal(name, { noun: 'file name', required: true });

// The device's description of a recorded file, from its channel and path.
const recordInfo = ({ recordChannel, recordFile }) => JSON.stringify({ channel: recordChannel, file: recordFile });

// Why a download by record file cannot be sent, or nothing.
function recordFileProblem({ recordChannel, recordFile, saveName }) {
  if (!Number.isInteger(recordChannel) || recordChannel < 0) return 'the channel is a whole number, 0 or more';
  if (recordFile.trim() === '') return 'type the recorded file, as the device names it';
  return saveNameRefusal(saveName);
}

// The volume slider: a change sends it.
function volumeRow(client) {
  const status = statusLine('PlaySetVolume');
  const volume = el('input', { type: 'range', name: 'volume', min: '0', max: '100', value: '50' });
  volume.addEventListener('change', () =>
    runCall(client, status, 'PlaySetVolume', { volume: Number(volume.value) }, (ok) =>
      ok ? [true, `volume ${volume.value}`] : [false, 'the device refused the volume'],
    ),
  );
  return el('div', { class: 'row' }, labelled('Volume', volume), status);
}

// The downloads by time and by record file; each that starts is handed to
// `playback.started(label, file, status)`.
function downloadRows(client, playback) {
  const byFileName = {};
  const byFile = methodForm(client, {
    label: 'Download by file',
    method: 'DownloadByRecordFile',
    name: 'download-file',
    fields: [
      { key: 'recordChannel', label: 'Channel', kind: 'number', value: 1, min: 0 },
      { key: 'recordFile', label: 'Recorded file', value: '/mnt/sd/record/0001.dav' },
      { key: 'saveName', label: 'Save file as', value: 'by-file.dav' },
    ],
    check: recordFileProblem,
    prepare: (values, context, inputs) => chooseDownloadName(values, 'saveName', inputs.saveName, byFileName),
    params: (v) => ({ fileInfo: recordInfo(v), saveName: v.saveName, format: 'dav' }),
    describe: (r) => startedAs(byFileName.file)(r),
    after: (r, v, context, status) => playback.answered(r, `by file: ${v.saveName}`, byFileName.file, status),
  });
  const fileValues = () => ({
    recordChannel: byFile.inputs.recordChannel.value === '' ? NaN : Number(byFile.inputs.recordChannel.value),
    recordFile: byFile.inputs.recordFile.value,
    saveName: byFile.inputs.saveName.value,
  });
  const byTimeName = {};
  const exName = {};
  return [
    methodForm(client, {
      label: 'Download by time',
      method: 'DownloadByTimeEx',
      name: 'download-time',
      fields: [
        { key: 'beginTime', label: 'Begin', kind: 'datetime', value: `${today()} 08:00:00` },
        { key: 'endTime', label: 'End', kind: 'datetime', value: `${today()} 08:05:00` },
        { key: 'savedFileName', label: 'Save as', value: 'by-time.dav' },
      ],
      check: ({ beginTime, endTime, savedFileName }) =>
        spanProblem(beginTime, endTime) || saveNameRefusal(savedFileName),
      prepare: (values, context, inputs) =>
        chooseDownloadName(values, 'savedFileName', inputs.savedFileName, byTimeName),
      params: (v) => ({
        nRecordFileType: 0,
        beginTime: deviceTime(v.beginTime),
        endTime: deviceTime(v.endTime),
        savedFileName: v.savedFileName,
        format: 'dav',
        fileInfo: recordInfo(fileValues()),
      }),
      describe: (r) => startedAs(byTimeName.file)(r),
      after: (r, v, context, status) => playback.answered(r, `by time: ${v.savedFileName}`, byTimeName.file, status),
    }),
    byFile,
    actionRow(client, {
      label: 'Download by file into its folder',
      method: 'DownloadByRecordFileEx',
      name: 'download-file-ex',
      check: () => recordFileProblem(fileValues()),
      // The name shared with the form above is used as it is; a file that
      // has it is replaced only when the user agrees.
      prepare: async () => {
        const values = fileValues();
        const { name, refusal } = await nameToWrite(TYPED, intoItsFolder(values.saveName));
        if (refusal) return { refusal };
        exName.file = name;
        return { params: { fileInfo: recordInfo(values), saveName: values.saveName, format: 'dav' } };
      },
      describe: (r) => startedAs(exName.file)(r),
      after: (r, status) => playback.answered(r, `by file: ${fileValues().saveName}`, exName.file, status),
    }),
  ];
}

// Stopping the download picked in the list of running ones.
function stopRow(client, playback) {
  let stopping = 0;
  const row = actionRow(client, {
    label: 'Stop download',
    method: 'StopDownload',
    name: 'stop-download',
    check: () => (playback.stopList.value === '' ? 'no download is running' : null),
    params: () => ({ requestID: (stopping = Number(playback.stopList.value)) }),
    describe: (r) => (r ? [true, `download ${stopping} stopped`] : [false, 'the device had no such download']),
    after: (r) => r && playback.stopped(stopping),
  });
  row.prepend(labelled('Running', playback.stopList));
  return row;
}

export class PlaybackPanel {
  // `store` is the page's store (page_store.js): a frame back needs a
  // player on the current view.
  constructor(client, { store }) {
    this.client = client;
    this.timer = null;
    // The device numbers a session's downloads 1, 2, 3, ...: the n-th that
    // started is request n.
    this.startedCount = 0;
    this.running = new Map();
    this.bar = el('progress', { max: '100', value: '0', 'data-progress': '0', 'aria-label': 'Download progress' });
    this.percent = el('span', { class: 'percent' }, '0 %');
    this.progressStatus = statusLine('GetPlaybackMsg');
    this.stopList = el('select', {
      name: 'runningDownload',
      'aria-label': 'Running downloads',
      'data-running-downloads': '',
    });
    this.element = panel(
      'Playback',
      ...downloadRows(client, this),
      el('div', { class: 'row progress-row' }, this.bar, this.percent, this.progressStatus),
      stopRow(client, this),
      actionRow(client, {
        label: 'Single frame back',
        method: 'SingleFramePlayBack',
        name: 'frame-back',
        check: () =>
          store.currentPlayer() ? null : `nothing is playing on view ${store.viewOrFresh().currentView + 1}`,
        describe: (r) => (r ? [true, 'one frame back'] : [false, 'nothing is playing back']),
      }),
      volumeRow(client),
    );
    this.listRunning();
  }

  stopped(requestID) {
    this.settle(requestID, null, 'stopped; its file was not written');
    this.stopPolling('stopped');
  }

  // A download's answer: one that did not start gives its name back.
  answered(result, label, file, status) {
    if (result === 1) this.started(label, file, status);
    else if (file) release(file);
  }

  // `file` is where it is written (null when not known); `status` the line
  // that said it started, which says how it ended.
  started(label, file, status) {
    this.startedCount += 1;
    this.running.set(this.startedCount, { label, file, status });
    this.listRunning();
    this.startPolling();
  }

  // A download ended: off the running list, its name given back, and the
  // line that said it started says how it ended.
  settle(requestID, ok, words) {
    const download = this.running.get(requestID);
    this.running.delete(requestID);
    this.listRunning();
    if (!download) return;
    if (download.file) release(download.file);
    if (ok) filesChanged();
    // The file is linked once written; a download that did not end well
    // names it only.
    const file = download.file ? [' (', ok ? fileLink(download.file) : download.file, ')'] : [];
    if (download.status) show(download.status, ok, [`download ${words}`, ...file]);
  }

  listRunning() {
    const entries = [...this.running.entries()];
    this.stopList.replaceChildren(
      ...(entries.length
        ? entries.map(([id, { label }]) => el('option', { value: String(id) }, `#${id} ${label}`))
        : [el('option', { value: '' }, 'none running')]),
    );
    if (entries.length) this.stopList.value = String(entries[entries.length - 1][0]);
  }

  // The downloads ended with the session: nothing claims one is running.
  serviceLost() {
    for (const id of [...this.running.keys()]) this.settle(id, false, 'ended when the service stopped');
    this.stopPolling();
    this.stopList.replaceChildren(el('option', { value: '' }, `downloads ${AWAY}`));
    this.bar.value = 0;
    this.bar.dataset.progress = 'unknown';
    this.percent.textContent = '';
    show(this.progressStatus, null, `progress ${AWAY}`);
    this.progressStatus.dataset.unknown = '';
  }

  // A new session numbers its downloads from 1 again.
  serviceBack() {
    this.startedCount = 0;
    this.running.clear();
    this.listRunning();
    this.setProgress(0);
  }

  setProgress(value) {
    const shown = Math.max(0, Math.min(100, value));
    this.bar.value = shown;
    this.bar.dataset.progress = String(value);
    this.percent.textContent = `${shown} %`;
  }

  startPolling() {
    this.stopPolling();
    this.setProgress(0);
    const watched = this.startedCount;
    let last = 0;
    let lastChange = Date.now();
    let said = 0;
    show(this.progressStatus, true, 'downloading: 0 %');
    this.timer = setInterval(async () => {
      const value = await this.client.call('GetPlaybackMsg', { lcmd: 0 }).catch((error) => {
        show(this.progressStatus, false, callErrorText('GetPlaybackMsg', error));
        return undefined;
      });
      if (this.timer === null) return;
      if (value === undefined) return this.stopPolling();
      if (value < 0) {
        show(this.progressStatus, false, 'the download failed');
        return this.stopPolling();
      }
      this.setProgress(value);
      const step = Math.min(100, Math.floor(value / PROGRESS_STEP) * PROGRESS_STEP);
      if (step > said) {
        said = step;
        show(this.progressStatus, true, step >= 100 ? 'download finished' : `downloading: ${step} %`);
      }
      if (value !== last) lastChange = Date.now();
      last = value;
      if (value >= 100) {
        this.settle(watched, true, 'finished');
        this.stopPolling();
      } else if (Date.now() - lastChange > STALL_MS) {
        this.stopPolling('no progress for a minute; stopped watching');
      }
    }, POLL_MS);
  }

  stopPolling(why) {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    if (why) show(this.progressStatus, false, why);
  }

  // A failed download ends the polling at once.
  onEvent({ event }) {
    if (event === 'DownLoadError') {
      this.settle(this.startedCount, false, 'failed');
      this.stopPolling('the download failed: the device could not find the recorded file');
      this.setProgress(-1);
    }
  }
}
