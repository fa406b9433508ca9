// The controls that run one call each: a form of labelled fields, and a
// button with its status line.  A panel's forms are written as a table of
// such descriptions and built by `methodForm`.
//
// A form's description: `label` (its button), `method`, `name` (names the
// form, its button and its status for the tests; the method by default),
// `fields` ({key, label, kind, value, options, min, max}; kind is text,
// number, bool, select or datetime), `fieldsInRow` to put short fields side
// by side, and these, all optional:
//   check(values, context)      a reason to refuse before calling, or nothing
//   prepare(values, context, inputs)  async, after check: { values } to send
//                               (changed as needed), or { refusal } in words
//   params(values, context)     the call's params; the values by default
//   describe(result, values)    [ok, words] for the reply
//   after(result, values, context, status)  runs once the call was answered
// `context` is what the panel hands to every form of its table.
import { el, labelled, show, statusLine } from './dom.js';
import { runCall } from './call_runner.js';
import { DATE_TIME_HINT } from './date_time.js';

const MAX_WHOLE_NUMBER = 2147483647;

// Builds the form `description` describes; Enter in any field sends it.
export function methodForm(client, description, context = {}) {
  const { label, method, name, fields = [], fieldsInRow, check, prepare, params, describe, after } = description;
  const shown = statusLine(name || method);
  const inputs = {};
  const fieldNodes = fields.map((field) => {
    const input = fieldInput(field);
    inputs[field.key] = input;
    return labelled(field.label, input);
  });
  const read = () => Object.fromEntries(Object.entries(inputs).map(([key, input]) => [key, valueOf(input)]));
  const send = async (event) => {
    if (event) event.preventDefault();
    let values = read();
    const problem = check ? check(values, context) : null;
    if (problem) return show(shown, false, problem);
    if (prepare) {
      const prepared = await prepare(values, context, inputs);
      if (prepared.refusal) return show(shown, false, prepared.refusal);
      values = prepared.values;
    }
    const sent = values;
    const result = await runCall(
      client,
      shown,
      method,
      params ? params(values, context) : values,
      describe && ((reply) => describe(reply, sent)),
    );
    if (after && result !== undefined) after(result, values, context, shown);
    return result;
  };
  const form = el(
    'form',
    { class: 'method-form', 'data-form': name || method, 'aria-label': label, onsubmit: send },
    ...(fieldsInRow ? [el('div', { class: 'row' }, ...fieldNodes)] : fieldNodes),
    el('div', { class: 'row' }, el('button', { type: 'submit', 'data-action': name || method }, label), shown),
  );
  form.inputs = inputs;
  form.send = send;
  return form;
}

function fieldInput({ key, kind = 'text', value = '', options, min, max }) {
  if (kind === 'bool') return el('input', { type: 'checkbox', name: key, checked: Boolean(value) });
  if (kind === 'select') {
    return el(
      'select',
      { name: key },
      options.map(([v, text]) => el('option', { value: String(v), selected: v === value }, text)),
    );
  }
  // A date-time is typed in one text field: one Tab stop, where a picker takes one per part.
  if (kind === 'datetime')
    return el('input', { type: 'text', name: key, value, placeholder: DATE_TIME_HINT, size: '19' });
  if (kind !== 'number') return el('input', { type: 'text', name: key, value: String(value) });
  // A field with no limit of its own takes what the plug-in's whole
  // numbers hold, so that no reader is told a limit that is not there.
  return el('input', { type: 'number', name: key, value: String(value), min, max: max ?? MAX_WHOLE_NUMBER });
}

function valueOf(input) {
  if (input.type === 'checkbox') return input.checked;
  if (input.type === 'number') return input.value === '' ? NaN : Number(input.value);
  if (input.tagName === 'SELECT' && /^-?\d+$/.test(input.value)) return Number(input.value);
  return input.value;
}

// A button with its own status line; `params` is read when clicked.
// `check()` returns a reason to refuse before calling, or nothing;
// `prepare()` (async, optional) gives { params } or { refusal } instead.
export function actionRow(client, { label, method, params = () => ({}), check, prepare, describe, name, after }) {
  const status = statusLine(name || method);
  const button = el(
    'button',
    {
      type: 'button',
      'data-action': name || method,
      onclick: async () => {
        const problem = check ? check() : null;
        if (problem) return show(status, false, problem);
        const prepared = prepare ? await prepare() : { params: params() };
        if (prepared.refusal) return show(status, false, prepared.refusal);
        const result = await runCall(client, status, method, prepared.params, describe);
        if (after && result !== undefined) after(result, status);
      },
    },
    label,
  );
  return el('div', { class: 'row' }, button, status);
}
