// The analysis capabilities beyond drawing: sub-shapes, a shape's name,
// direction, point limits, enabling, redrawing and its adjust box, the
// selected shape, and the container's tip.  One form each, from the table
// below.  The forms' context is the analysis panel's: `selectedShape()`
// (the shape picked in its list, or null), `currentView()`, and
// `paint(number)`, which gives a new sub-shape the colour its picker shows.
import { yesNo } from './call_runner.js';
import { methodForm } from './call_controls.js';

// A form on the picked shape: refused until one is picked, sent with its
// number as shapeID.
const onPickedShape = ({ params, describe, ...form }) => ({
  ...form,
  check: (values, { selectedShape }) =>
    selectedShape() === null ? 'pick a shape in the list or click one on the view' : null,
  params: (values, context) => ({ shapeID: context.selectedShape(), ...(params ? params(values, context) : values) }),
  describe: describe || yesNo('done', 'the device refused it: no such shape'),
});

const FORMS = [
  onPickedShape({
    label: 'Add sub-shape',
    method: 'AddSubVideoAnalyseShape',
    name: 'add-sub-shape',
    fields: [
      { key: 'markedName', label: 'Sub-shape name', value: 'line' },
      { key: 'data', label: 'Points (JSON)', value: '{"line": [[100, 100], [300, 300]]}' },
    ],
    params: ({ markedName, data }, { selectedShape }) => ({
      mainShapeID: selectedShape(),
      markedName,
      data,
      param: '',
    }),
    describe: (n) =>
      n > 0 ? [true, `sub-shape #${n} added`] : [false, 'no sub-shape: pick a main shape and give its points as JSON'],
    after: (n, values, { paint }) => n > 0 && paint(n),
  }),
  onPickedShape({
    label: 'Rename shape',
    method: 'SetVideoAnalyseShapeShowName',
    name: 'shape-name',
    fields: [{ key: 'name', label: 'Shown name', value: 'Entrance' }],
    describe: yesNo('name shown', 'the device refused the name'),
  }),
  onPickedShape({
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
  onPickedShape({
    label: 'Set point limits',
    method: 'SetVideoAnalyseShapeMaxPtNum',
    name: 'shape-points',
    fields: [
      { key: 'minPtNum', label: 'Fewest points', kind: 'number', value: 3, min: 2 },
      { key: 'maxPtNum', label: 'Most points', kind: 'number', value: 8, min: 2 },
    ],
    describe: yesNo('point limits set', 'the device refused the limits'),
  }),
  onPickedShape({
    label: 'Enable shape',
    method: 'EnableVideoAnalyseShape',
    name: 'shape-enable',
    fields: [{ key: 'flag', label: 'Enabled', kind: 'bool', value: true }],
    describe: yesNo('shape switched', 'the device refused it'),
  }),
  onPickedShape({
    label: 'Redraw shape',
    method: 'RedrawVideoAnalyseShape',
    name: 'shape-redraw',
    describe: yesNo('redrawn', 'no such shape'),
  }),
  onPickedShape({
    label: 'Show adjust box',
    method: 'SetAdjustBoxbShow',
    name: 'shape-adjust-box',
    fields: [{ key: 'flag', label: 'Shown', kind: 'bool', value: true }],
    describe: yesNo('adjust box switched', 'the device refused it'),
  }),
  onPickedShape({
    label: 'Make current shape',
    method: 'SelectCurVideoAnalyseShape',
    name: 'shape-current',
    fields: [{ key: 'flag', label: 'Current', kind: 'bool', value: true }],
    describe: yesNo('current shape set', 'the device refused it'),
  }),
  {
    label: 'Which shape is selected',
    method: 'GetSelectedVideoAnalyseShapeID',
    name: 'selected-shape',
    describe: (n) => (n > 0 ? [true, `shape #${n} is selected`] : [true, 'no shape is selected']),
  },
  {
    label: 'Set view tip',
    method: 'SetVideoAnalyseContainerTip',
    name: 'container-tip',
    fields: [{ key: 'tip', label: 'Tip', value: 'Draw the entrance' }],
    params: ({ tip }, { currentView }) => ({ tip, winID: currentView() }),
    describe: yesNo('tip set', 'enable the module first'),
  },
];

export function shapeTools(client, context) {
  return FORMS.map((form) => methodForm(client, form, context));
}
