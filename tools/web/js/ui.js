// Small DOM helpers and the one way every control runs a call: the outcome
// is written in words next to the control that caused it.
export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
    else if (value !== undefined && value !== null && value !== false)
      node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child !== null && child !== undefined) node.append(child);
  }
  return node;
}

// A button of the page itself, not tied to a call: `action` names it for
// the tests, `name` (optional) is its accessible name when the text is short.
export function pageButton(action, text, onclick, name) {
  return el('button', { type: 'button', 'data-action': action, 'aria-label': name, onclick }, text);
}

// A line of text beside a control: what happened last, in words.
export function statusLine(name) {
  return el('span', { class: 'status', 'data-status': name, role: 'status' });
}

export function show(status, ok, text) {
  status.textContent = text;
  status.classList.toggle('ok', ok === true);
  status.classList.toggle('fail', ok === false);
}

// The usual reading of a reply: true and non-negative numbers succeed.
export function plainOutcome(result) {
  if (result === true) return [true, 'done'];
  if (result === false) return [false, 'the plug-in or the device refused it'];
  if (typeof result === 'number') return [result >= 0, `returned ${result}`];
  if (typeof result === 'string') return [true, result === '' ? 'returned an empty text' : `returned ${result}`];
  return [true, `returned ${JSON.stringify(result)}`];
}

// Calls `method` and shows its outcome in `status`; gives back the result,
// or undefined when the call failed.
export async function runCall(client, status, method, params, describe = plainOutcome) {
  show(status, null, `${method}…`);
  try {
    const result = await client.call(method, params);
    const [ok, text] = describe(result);
    show(status, ok, text);
    return result;
  } catch (error) {
    show(status, false, callErrorText(method, error));
    return undefined;
  }
}

// A failed call in words: why the service or the plug-in said no.
export function callErrorText(method, error) {
  const reasons = {
    [-32601]: `this page type does not publish ${method}; reopen the session as web3.0`,
    [-32602]: `the values do not fit ${method}: ${error.message}`,
    [-32000]: `the plug-in failed inside ${method}: ${error.message}`,
    [-32001]: 'open the session first',
    [-32603]: `${method} got no answer from the plug-in`,
  };
  return reasons[error.code] || `${method} failed: ${error.message}`;
}

// A true/false reply: `done` on true, `refused` (the likely reason) on false.
export const yesNo = (done, refused) => (ok) => (ok ? [true, done] : [false, refused]);

// A form for one method: labelled fields, a button named for what it does,
// Enter in any field sends it.  `check(values)` returns a reason to refuse
// before calling, or nothing; `params(values)` builds the call's params.
// `fieldsInRow` puts short fields side by side.
export function methodForm(
  client,
  { label, method, name, fields = [], fieldsInRow, check, params, describe, after, status },
) {
  const shown = status || statusLine(name || method);
  const inputs = {};
  const fieldNodes = fields.map((field) => {
    const input = fieldInput(field);
    inputs[field.key] = input;
    return labelled(field.label, input);
  });
  const read = () => Object.fromEntries(Object.entries(inputs).map(([key, input]) => [key, valueOf(input)]));
  const send = async (event) => {
    if (event) event.preventDefault();
    const values = read();
    const problem = check ? check(values) : null;
    if (problem) return show(shown, false, problem);
    const result = await runCall(client, shown, method, params ? params(values) : values, describe);
    if (after && result !== undefined) after(result, values);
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
    return el('input', { type: 'text', name: key, value, placeholder: 'YYYY-MM-DD hh:mm:ss', size: '19' });
  return el('input', { type: kind === 'number' ? 'number' : 'text', name: key, value: String(value), min, max });
}

function valueOf(input) {
  if (input.type === 'checkbox') return input.checked;
  if (input.type === 'number') return input.value === '' ? NaN : Number(input.value);
  if (input.tagName === 'SELECT' && /^-?\d+$/.test(input.value)) return Number(input.value);
  return input.value;
}

// A button with its own status line; `params` is read when clicked.
// `check()` returns a reason to refuse before calling, or nothing.
export function actionRow(client, { label, method, params = () => ({}), check, describe, name, after }) {
  const status = statusLine(name || method);
  const button = el(
    'button',
    {
      type: 'button',
      'data-action': name || method,
      onclick: async () => {
        const problem = check ? check() : null;
        if (problem) return show(status, false, problem);
        const result = await runCall(client, status, method, params(), describe);
        if (after && result !== undefined) after(result);
      },
    },
    label,
  );
  return el('div', { class: 'row' }, button, status);
}

export function labelled(text, control) {
  return el('label', { class: 'field' }, el('span', {}, text), control);
}

export function numberInput(name, value, extra = {}) {
  return el('input', { type: 'number', name, value: String(value), ...extra });
}

export function textInput(name, value, extra = {}) {
  return el('input', { type: 'text', name, value, ...extra });
}

export function select(name, options, onchange) {
  return el(
    'select',
    { name, onchange },
    options.map((text, index) => el('option', { value: String(index) }, `${index} · ${text}`)),
  );
}

export function panel(title, ...children) {
  return el('section', { class: 'panel', 'data-panel': title }, el('h2', {}, title), ...children);
}
