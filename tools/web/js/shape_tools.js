// The analysis capabilities beyond drawing: sub-shapes, a shape's name,
// direction, point limits, enabling, redrawing and its adjust box, the
// selected shape, and the container's tip.  Each acts on the shape picked
// in the analysis panel's list; `paint(number)` gives a new sub-shape the
// colour the panel's picker shows.
import { methodForm, show, yesNo } from './ui.js';

export function shapeTools(client, { selectedShape, currentView, paint, status }) {
  const onShape = (form) =>
    methodForm(client, {
      ...form,
      check: () => (selectedShape() === null ? 'pick a shape in the list or click one on the view' : null),
      params: (values) => ({ shapeID: selectedShape(), ...(form.params ? form.params(values) : values) }),
      describe: form.describe || yesNo('done', 'the device refused it: no such shape'),
    });
  return [
    onShape({
      label: 'Add sub-shape',
      method: 'AddSubVideoAnalyseShape',
      name: 'add-sub-shape',
      fields: [
        { key: 'markedName', label: 'Sub-shape name', value: 'line' },
        { key: 'data', label: 'Points (JSON)', value: '{"line": [[100, 100], [300, 300]]}' },
      ],
      params: ({ markedName, data }) => ({ mainShapeID: selectedShape(), markedName, data, param: '' }),
      describe: (n) =>
        n > 0
          ? [true, `sub-shape #${n} added`]
          : [false, 'no sub-shape: pick a main shape and give its points as JSON'],
      after: (n) => n > 0 && paint(n),
    }),
    onShape({
      label: 'Rename shape',
      method: 'SetVideoAnalyseShapeShowName',
      name: 'shape-name',
      fields: [{ key: 'name', label: 'Shown name', value: 'Entrance' }],
      describe: yesNo('name shown', 'the device refused the name'),
    }),
    onShape({
      label: 'Set direction',
      method: 'SetVideoAnalyseShapeDirection',
      name: 'shape-direction',
      fields: [
        {
          key: 'direction',
          label: 'Direction',
          kind: 'select',
          value: 0,
          options: [
            [0, 'both ways'],
            [1, 'left to right'],
            [2, 'right to left'],
          ],
        },
      ],
      describe: yesNo('direction set', 'the device refused the direction'),
    }),
    onShape({
      label: 'Set point limits',
      method: 'SetVideoAnalyseShapeMaxPtNum',
      name: 'shape-points',
      fields: [
        { key: 'minPtNum', label: 'Fewest points', kind: 'number', value: 3, min: 2 },
        { key: 'maxPtNum', label: 'Most points', kind: 'number', value: 8, min: 2 },
      ],
      describe: yesNo('point limits set', 'the device refused the limits'),
    }),
    onShape({
      label: 'Enable shape',
      method: 'EnableVideoAnalyseShape',
      name: 'shape-enable',
      fields: [{ key: 'flag', label: 'Enabled', kind: 'bool', value: true }],
      describe: yesNo('shape switched', 'the device refused it'),
    }),
    onShape({
      label: 'Redraw shape',
      method: 'RedrawVideoAnalyseShape',
      name: 'shape-redraw',
      params: () => ({}),
      describe: yesNo('redrawn', 'no such shape'),
    }),
    onShape({
      label: 'Show adjust box',
      method: 'SetAdjustBoxbShow',
      name: 'shape-adjust-box',
      fields: [{ key: 'flag', label: 'Shown', kind: 'bool', value: true }],
      describe: yesNo('adjust box switched', 'the device refused it'),
    }),
    onShape({
      label: 'Make current shape',
      method: 'SelectCurVideoAnalyseShape',
      name: 'shape-current',
      fields: [{ key: 'flag', label: 'Current', kind: 'bool', value: true }],
      describe: yesNo('current shape set', 'the device refused it'),
    }),
    methodForm(client, {
      label: 'Which shape is selected',
      method: 'GetSelectedVideoAnalyseShapeID',
      name: 'selected-shape',
      params: () => ({}),
      describe: (n) => (n > 0 ? [true, `shape #${n} is selected`] : [true, 'no shape is selected']),
    }),
    methodForm(client, {
      label: 'Set view tip',
      method: 'SetVideoAnalyseContainerTip',
      name: 'container-tip',
      fields: [{ key: 'tip', label: 'Tip', value: 'Draw the entrance' }],
      params: ({ tip }) => ({ tip, winID: currentView() }),
      describe: yesNo('tip set', 'enable the module first'),
    }),
  ].map((form) => {
    if (status) form.addEventListener('submit', () => show(status, null, ''));
    return form;
  });
}
