// Analysis: enable the module, pick a drawing tool (line, rectangle,
// polygon, clip region) for the views, create what was drawn through the
// creation method, and select, show, colour, delete and read back a shape.
// The panel owns the drawing tool the view hosts: what is drawn with it
// and the shapes clicked on the view come back here.
import { el, labelled, pageButton, panel, pressOne, show, statusLine, textInput } from './dom.js';
import { runCall } from './call_runner.js';
import { actionRow } from './call_controls.js';
import { FRAME } from './modes.js';
import { shapeTools } from './shape_tools.js';
import { ShapeDrawing } from './shape_drawing.js';
import { AWAY } from './service_presence.js';
import { shapeName } from './geometry.js';

// What each tool sends: the page's shape type, marked name and data key.
const SHAPE_KINDS = {
  line: { shapeType: 'LineShape', makedName: 'arrow' },
  rect: { shapeType: 'Rect', makedName: 'Rect' },
  polygon: { shapeType: 'Polygon', makedName: 'area' },
};

const TOOLS = [
  [null, 'Select'],
  ['line', 'Line'],
  ['rect', 'Rectangle'],
  ['polygon', 'Polygon'],
  ['clip', 'Clip region'],
];

// Calls on the shape picked in the list: [label, method, params, done].
const SHAPE_CALLS = [
  ['Unselect', 'SelectVideoAnalyseShape', { flag: false }, 'unselected'],
  ['Show', 'ShowVideoAnalyseShape', { flag: true }, 'shown'],
  ['Hide', 'ShowVideoAnalyseShape', { flag: false }, 'hidden'],
  ['Delete', 'DeleteVideoAnalyseShape', {}, 'deleted'],
];
// A call's name, read as a sentence: "Hide the picked shape", "Set colour
// of the picked shape".
const pickedShapeName = (label) =>
  ({ 'Read back': 'Read back the picked shape', 'Set colour': 'Set colour of the picked shape' })[label] ||
  `${label} the picked shape`;
const done = (what) => (ok) => (ok ? [true, what] : [false, 'the device refused it: no such shape']);

// The tools that draw analysis shapes, which the module must be on for;
// the clip region needs live video only.
const SHAPE_TOOLS = new Set(Object.keys(SHAPE_KINDS));
const MODULE_OFF_NOTE = 'Line, Rectangle and Polygon draw once the module is enabled.';

// The drawing tools; the one in use is pressed.  A shape tool is
// unavailable while the module is not on: pressing it says why.
// `row.follow(enabled)` makes them available or not, and goes back to
// Select when the tool in use is no longer available.
function toolRow(drawing, status) {
  let moduleOn = false;
  const pick = (button, tool) => {
    pressOne(buttons, button);
    drawing.setTool(tool);
  };
  const buttons = TOOLS.map(([tool, label]) =>
    el(
      'button',
      {
        type: 'button',
        class: 'tool',
        'data-tool': tool ?? 'none',
        'aria-pressed': String(tool === null),
        'aria-label': tool === null ? 'Select views and shapes' : `Draw ${label.toLowerCase()}`,
        onclick: (event) => {
          if (SHAPE_TOOLS.has(tool) && !moduleOn) return show(status, false, 'enable the module first to draw shapes');
          return pick(event.currentTarget, tool);
        },
      },
      label,
    ),
  );
  const note = el('small', { class: 'note', id: 'shape-tools-note' }, MODULE_OFF_NOTE);
  const row = el('div', { class: 'row tools' }, ...buttons, note);
  row.follow = (enabled) => {
    moduleOn = enabled === true;
    note.hidden = moduleOn;
    for (const button of buttons) {
      if (!SHAPE_TOOLS.has(button.dataset.tool)) continue;
      button.setAttribute('aria-disabled', String(!moduleOn));
      if (moduleOn) button.removeAttribute('aria-describedby');
      else button.setAttribute('aria-describedby', 'shape-tools-note');
      if (!moduleOn && button.getAttribute('aria-pressed') === 'true') pick(buttons[0], null);
    }
  };
  row.follow(false);
  return row;
}

export class AnalysisPanel {
  // `store` is the page's store (page_store.js): the figures are drawn on
  // its current view.
  constructor(client, { store }) {
    this.client = client;
    this.store = store;
    this.shapesSent = new Map();
    this.clipSent = null;
    this.drawing = new ShapeDrawing({
      onShape: (number) => this.pickShape(number),
      onDrawn: (tool, points) => this.drawn(tool, points),
    });
    this.eventName = textInput('eventName', 'CrossRegionDetection');
    this.drawStatus = statusLine('CreateMainVideoAnalyseShape');
    this.clipStatus = statusLine('RegionClip');
    // Picking a shape in the list selects it, as clicking it on the view does.
    this.shapeList = el('select', {
      name: 'shape',
      size: '4',
      'data-shape-list': '',
      'aria-label': 'Shapes',
      onchange: () => this.selectedShape() !== null && this.pickShape(this.selectedShape()),
    });
    this.shapeStatus = statusLine('shape');
    this.colour = el('input', { type: 'color', name: 'colour', value: '#ff3b30', 'aria-label': 'Shape colour' });
    this.config = el('pre', { class: 'config', 'data-config': '' });
    this.enabled = el('span', { class: 'badge' }, 'module off');
    this.enableStatus = statusLine('EnableVideoAnalyseModule');
    this.tools = toolRow(this.drawing, this.drawStatus);

    this.element = panel(
      'Analysis',
      el(
        'div',
        { class: 'row' },
        pageButton('analysis-on', 'Enable module', () => this.enable(true)),
        pageButton('analysis-off', 'Disable module', () => this.enable(false)),
        this.enabled,
      ),
      this.enableStatus,
      labelled('Event name', this.eventName),
      this.tools,
      el('div', { class: 'row' }, this.drawStatus),
      el('div', { class: 'row' }, this.clipStatus),
      labelled('Shapes', this.shapeList),
      el(
        'div',
        { class: 'row wrap' },
        ...SHAPE_CALLS.map(([label, method, params, what]) => this.shapeCall(label, method, () => params, done(what))),
        this.shapeCall(
          'Read back',
          'GetVideoAnalyseShapeConfigData',
          () => ({}),
          (text) => [text !== '', text === '' ? 'no such shape' : 'configuration read'],
          (text) => {
            this.config.textContent = text;
          },
        ),
      ),
      el(
        'div',
        { class: 'row' },
        this.colour,
        this.shapeCall('Set colour', 'SetVideoAnalyseShapeColor', () => this.colourParams(), done('colour set')),
      ),
      el('div', { class: 'row' }, this.shapeStatus),
      this.config,
      actionRow(client, { label: 'Delete all shapes', method: 'DeleteAllVideoAnalyseShape', name: 'delete-all' }),
      el(
        'div',
        { class: 'row' },
        pageButton('clear-clip', 'Clear clip region', () => this.clearClip()),
      ),
      el(
        'details',
        { class: 'more' },
        el('summary', {}, 'More shape tools'),
        ...shapeTools(client, {
          selectedShape: () => this.selectedShape(),
          currentView: () => this.currentView(),
          paint: (n) => this.paint(n),
        }),
      ),
    );
  }

  // A button that calls `method` on the shape picked in the list.
  shapeCall(label, method, params, describe, after) {
    return el(
      'button',
      {
        type: 'button',
        'data-action': label.toLowerCase().replace(/ /g, '-'),
        'aria-label': pickedShapeName(label),
        onclick: async () => {
          const shapeID = this.selectedShape();
          if (shapeID === null) return show(this.shapeStatus, false, 'pick a shape in the list first');
          const result = await runCall(this.client, this.shapeStatus, method, { shapeID, ...params() }, describe);
          if (after && result !== undefined) after(result);
          return result;
        },
      },
      label,
    );
  }

  enable(flag) {
    return runCall(this.client, this.enableStatus, 'EnableVideoAnalyseModule', { flag }, (ok) =>
      ok ? [true, flag ? 'analysis module enabled' : 'analysis module disabled'] : [false, 'the device refused it'],
    );
  }

  currentView() {
    return this.store.viewOrFresh().currentView;
  }

  selectedShape() {
    return this.shapeList.value === '' ? null : Number(this.shapeList.value);
  }

  colourParams() {
    const hex = this.colour.value;
    const part = (i) => parseInt(hex.slice(1 + 2 * i, 3 + 2 * i), 16);
    return { red: part(0), green: part(1), blue: part(2), sel: false };
  }

  // A figure finished on the view: a shape, in the picker's colour, or the
  // clip region.
  async drawn(tool, points) {
    if (tool === 'clip') return this.clip(points);
    const { shapeType, makedName } = SHAPE_KINDS[tool];
    const params = {
      winID: this.currentView(),
      eventName: this.eventName.value,
      shapeType,
      makedName,
      data: JSON.stringify({ [makedName]: points }),
      param: '',
    };
    const number = await runCall(this.client, this.drawStatus, 'CreateMainVideoAnalyseShape', params, (n) =>
      n > 0 ? [true, `shape #${n} created`] : [false, 'no shape created: enable the module first'],
    );
    if (number > 0) {
      this.shapesSent.set(number, { params, colour: this.colourParams() });
      await this.paint(number, this.drawStatus);
    }
    return number;
  }

  // What the page sent for each shape it drew, by number, so that a new
  // session can be given them again.
  drawnShapes() {
    return new Map(this.shapesSent);
  }

  // Draws `shape` (from drawnShapes) again on its view; gives its number,
  // or 0.
  async drawAgain({ params, colour }) {
    const call = (method, values) => this.client.call(method, values).catch(() => undefined);
    if (!(await call('host.selectView', { view: params.winID }))) return 0;
    const number = Number(await call('CreateMainVideoAnalyseShape', params));
    if (!(number > 0)) return 0;
    this.shapesSent.set(number, { params, colour });
    await call('SetVideoAnalyseShapeColor', { shapeID: number, ...colour });
    return number;
  }

  drawnClip() {
    return this.clipSent;
  }

  rememberClip(clip) {
    this.clipSent = clip;
  }

  // Gives a new shape the colour the picker shows; a refusal is said in
  // `status`.
  async paint(number, status = this.shapeStatus) {
    const coloured = await this.client
      .call('SetVideoAnalyseShapeColor', { shapeID: number, ...this.colourParams() })
      .catch(() => false);
    if (!coloured) show(status, false, `shape #${number} created, but the device refused its colour`);
  }

  async clip([[x1, y1], [x2, y2]]) {
    const params = {
      width: FRAME.width,
      height: FRAME.height,
      left: Math.min(x1, x2),
      top: Math.min(y1, y2),
      right: Math.max(x1, x2),
      buttom: Math.max(y1, y2),
    };
    const view = this.currentView();
    const result = await runCall(this.client, this.clipStatus, 'RegionClip', params, (r) =>
      r === 0 ? [true, 'clip region set'] : [false, 'no clip region: start live video on this view first'],
    );
    if (result === 0) this.clipSent = { view, params };
    return result;
  }

  clearClip() {
    this.clipSent = null;
    // A clip region of no size releases the one drawn; the plug-in answers
    // that no new one was made.
    return runCall(
      this.client,
      this.clipStatus,
      'RegionClip',
      { width: 0, height: 0, left: 0, top: 0, right: 0, buttom: 0 },
      () => [true, 'clip region cleared'],
    );
  }

  // A shape clicked on the view: picked in the list and selected.
  pickShape(number) {
    this.shapeList.value = String(number);
    return runCall(this.client, this.shapeStatus, 'SelectVideoAnalyseShape', { shapeID: number, flag: true }, (ok) =>
      ok ? [true, `shape #${number} selected`] : [false, 'the device refused it'],
    );
  }

  serviceLost() {
    this.showModule(null);
    this.shapeList.replaceChildren(el('option', { value: '' }, `shapes ${AWAY}`));
    this.config.textContent = '';
  }

  // The new session has none of the shapes; what was sent for them went
  // to the session restore before.
  serviceBack() {
    this.shapesSent.clear();
    this.clipSent = null;
    this.update({});
  }

  // `enabled` true, false, or null while unknown.
  showModule(enabled) {
    this.tools.follow(enabled);
    this.enabled.textContent = enabled === null ? `module ${AWAY}` : enabled ? 'module on' : 'module off';
    this.enabled.classList.toggle('on', enabled === true);
    this.enabled.toggleAttribute('data-unknown', enabled === null);
  }

  update(state) {
    const analysis = state.analysis || { enabled: false, shapes: {} };
    this.showModule(Boolean(analysis.enabled));
    const chosen = this.shapeList.value;
    this.shapeList.replaceChildren(
      ...Object.entries(analysis.shapes).map(([number, shape]) =>
        el(
          'option',
          { value: number },
          `#${number} ${shapeName(shape)}, view ${shape.view + 1}${shape.shown ? '' : ', hidden'}${shape.selected ? ', selected' : ''}`,
        ),
      ),
    );
    if (chosen && analysis.shapes[chosen]) this.shapeList.value = chosen;
    else if (this.shapeList.options.length > 0) this.shapeList.selectedIndex = this.shapeList.options.length - 1;
  }
}
