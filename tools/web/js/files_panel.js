// Files and settings: the file dialogs with their filter and default name,
// writing a file, the storage folders, configuration export and import,
// the translation table and named settings.
import { methodForm, panel, yesNo } from './ui.js';

const inside = (path) =>
  /(^|[\\/])\.\.([\\/]|$)/.test(path) || /^([\\/]|[a-z]:)/i.test(path)
    ? 'the path must stay inside the data folder'
    : null;
const KINDS = [
  [0, 'pictures'],
  [1, 'recordings'],
  [2, 'downloads'],
];

export function filesPanel(client) {
  const dialog = (method, label) =>
    methodForm(client, {
      label,
      method,
      name: method,
      params: () => ({}),
      describe: yesNo('the dialog answered; see "file dialog answered" in the events', 'the dialog could not open'),
    });
  return panel(
    'Files and settings',
    methodForm(client, {
      label: 'Set dialog filter',
      method: 'SetFilter',
      name: 'set-filter',
      fields: [{ key: 'filter', label: 'Filter', value: 'Config (*.json)|*.json' }],
      describe: yesNo('filter set', 'refused'),
    }),
    methodForm(client, {
      label: 'Set default file name',
      method: 'SetFilename',
      name: 'set-filename',
      fields: [{ key: 'filename', label: 'File name', value: 'settings.json' }],
      describe: yesNo('default name set', 'refused'),
    }),
    dialog('ShowOpen', 'Open file dialog'),
    dialog('ShowSave', 'Save file dialog'),
    dialog('ShowFileBrowse', 'Choose folder dialog'),
    methodForm(client, {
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
      check: ({ path }) => (path === '' ? 'type a file name' : inside(path)),
      describe: yesNo('file written', 'not written: the path must stay inside the data folder'),
    }),
    methodForm(client, {
      label: 'Read storage folder',
      method: 'GetConfigPath',
      name: 'get-config-path',
      fields: [{ key: 'type', label: 'Kind', kind: 'select', value: 0, options: KINDS }],
      describe: (path) => [true, path === '' ? 'the default folder' : `folder: ${path}`],
    }),
    methodForm(client, {
      label: 'Set storage folder',
      method: 'SetConfigPath',
      name: 'set-config-path',
      fields: [
        { key: 'type', label: 'Kind', kind: 'select', value: 0, options: KINDS },
        { key: 'path', label: 'Folder', value: 'pictures/' },
      ],
      check: ({ path }) => inside(path),
      describe: yesNo('folder set', 'refused: the folder must stay inside the data folder'),
    }),
    methodForm(client, {
      label: 'Export configuration',
      method: 'RequestOneCGIInteraction',
      name: 'config-export',
      fields: [{ key: 'fileName', label: 'Export to', value: 'config/exported.json' }],
      params: ({ fileName }) => ({
        url: 'http://device/cgi-bin/configManager.cgi?action=exportConfig&sessionID=1',
        fileName,
        event: 'export',
      }),
      check: ({ fileName }) => inside(fileName),
      describe: yesNo(
        'configuration export started; see the events',
        'not exported: the file must stay inside the data folder',
      ),
    }),
    methodForm(client, {
      label: 'Import configuration',
      method: 'PostOneHttpRequest',
      name: 'config-import',
      fields: [{ key: 'fileName', label: 'Import from', value: 'config/exported.json' }],
      params: ({ fileName }) => ({
        url: 'http://device/cgi-bin/configManager.cgi?action=importConfig',
        fileName,
        contentType: 'application/json',
        sessionID: '1',
        event: 'import',
      }),
      check: ({ fileName }) => inside(fileName),
      describe: yesNo(
        'configuration import started; see the events',
        'not imported: the file must stay inside the data folder',
      ),
    }),
    methodForm(client, {
      label: 'Set translation table',
      method: 'SetTranslateString',
      name: 'translate',
      fields: [{ key: 'str', label: 'Table (JSON)', value: '{"Snapshot": "Snapshot"}' }],
      describe: yesNo('translations set', 'refused'),
    }),
    methodForm(client, {
      label: 'Set named setting',
      method: 'SetConfig',
      name: 'set-config',
      fields: [
        { key: 'name', label: 'Name', value: 'Authority' },
        { key: 'table', label: 'Value (JSON)', value: '{"authorityList": []}' },
      ],
      describe: yesNo('setting stored', 'refused'),
    }),
  );
}
