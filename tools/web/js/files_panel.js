// Files and settings: the file dialogs with their filter and default name,
// writing a file, the storage folders, configuration export and import,
// the translation table and named settings.  One form each, from the
// table below.
import { panel } from './dom.js';
import { yesNo } from './call_runner.js';
import { methodForm } from './call_controls.js';
import { pathRefusal } from './data_path.js';
import { fileLink, filesChanged } from './data_files.js';

const KINDS = [
  [0, 'pictures'],
  [1, 'recordings'],
  [2, 'downloads'],
];
const CONFIG_FILE = 'config/exported.json';

// A file dialog: its answer comes as an event.
const dialog = (method, label) => ({
  label,
  method,
  name: method,
  describe: yesNo('the dialog answered; see "file dialog answered" in the events', 'the dialog could not open'),
});

const FORMS = [
  {
    label: 'Set dialog filter',
    method: 'SetFilter',
    name: 'set-filter',
    fields: [{ key: 'filter', label: 'Filter', value: 'Config (*.json)|*.json' }],
    describe: yesNo('filter set', 'refused'),
  },
  {
    label: 'Set default file name',
    method: 'SetFilename',
    name: 'set-filename',
    fields: [{ key: 'filename', label: 'File name', value: 'settings.json' }],
    describe: yesNo('default name set', 'refused'),
  },
  dialog('ShowOpen', 'Open file dialog'),
  dialog('ShowSave', 'Save file dialog'),
  dialog('ShowFileBrowse', 'Choose folder dialog'),
  {
    label: 'Write file',
    method: 'WriteFile',
    name: 'write-file',
    fields: [
      { key: 'path', label: 'File', value: 'notes.txt' },
      { key: 'buffer', label: 'Text', value: 'hello' },
      {
        key: 'mode',
        label: 'Mode',
        kind: 'select',
        value: 'w',
        options: [
          ['w', 'replace'],
          ['a', 'append'],
        ],
      },
    ],
    check: ({ path }) => pathRefusal(path, { required: true }),
    describe: (ok, { path }) =>
      ok
        ? [true, ['file written: ', fileLink(path)]]
        : [false, 'not written: the path must stay inside the data folder'],
    after: (ok) => ok && filesChanged(),
  },
  {
    label: 'Read storage folder',
    method: 'GetConfigPath',
    name: 'get-config-path',
    fields: [{ key: 'type', label: 'Kind', kind: 'select', value: 0, options: KINDS }],
    describe: (path) => [true, path === '' ? 'the default folder' : `folder: ${path}`],
  },
  {
    label: 'Set storage folder',
    method: 'SetConfigPath',
    name: 'set-config-path',
    fields: [
      { key: 'type', label: 'Kind', kind: 'select', value: 0, options: KINDS },
      { key: 'path', label: 'Folder', value: 'pictures/' },
    ],
    check: ({ path }) => pathRefusal(path),
    describe: yesNo('folder set', 'refused: the folder must stay inside the data folder'),
  },
  {
    label: 'Export configuration',
    method: 'RequestOneCGIInteraction',
    name: 'config-export',
    fields: [{ key: 'fileName', label: 'Export to', value: CONFIG_FILE }],
    params: ({ fileName }) => ({
      url: 'http://device/cgi-bin/configManager.cgi?action=exportConfig&sessionID=1',
      fileName,
      event: 'export',
    }),
    check: ({ fileName }) => pathRefusal(fileName),
    describe: yesNo(
      'configuration export started; see the events',
      'not exported: the file must stay inside the data folder',
    ),
  },
  {
    label: 'Import configuration',
    method: 'PostOneHttpRequest',
    name: 'config-import',
    fields: [{ key: 'fileName', label: 'Import from', value: CONFIG_FILE }],
    params: ({ fileName }) => ({
      url: 'http://device/cgi-bin/configManager.cgi?action=importConfig',
      fileName,
      contentType: 'application/json',
      sessionID: '1',
      event: 'import',
    }),
    check: ({ fileName }) => pathRefusal(fileName),
    describe: yesNo(
      'configuration import started; see the events',
      'not imported: the file must stay inside the data folder',
    ),
  },
  {
    label: 'Set translation table',
    method: 'SetTranslateString',
    name: 'translate',
    fields: [{ key: 'str', label: 'Table (JSON)', value: '{"Snapshot": "Snapshot"}' }],
    describe: yesNo('translations set', 'refused'),
  },
  {
    label: 'Set named setting',
    method: 'SetConfig',
    name: 'set-config',
    fields: [
      { key: 'name', label: 'Name', value: 'Authority' },
      { key: 'table', label: 'Value (JSON)', value: '{"authorityList": []}' },
    ],
    describe: yesNo('setting stored', 'refused'),
  },
];

export function filesPanel(client) {
  return panel('Files and settings', ...FORMS.map((form) => methodForm(client, form)));
}
