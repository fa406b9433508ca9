// Small DOM helpers: elements from a tag, attributes and children, the
// status line beside a control, the page's own buttons, the buttons that
// mirror device state, labelled fields and panels.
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

// A plain button that runs `onclick`: `action` names it for the tests,
// `name` (optional) is its accessible name when the text is short.
export function pageButton(action, text, onclick, name) {
  return el('button', { type: 'button', 'data-action': action, 'aria-label': name, onclick }, text);
}

// The attribute that holds whether `node` is on: aria-checked for a
// switch, aria-pressed for a button pressed among others.
export const stateAttribute = (node) => (node.getAttribute('role') === 'switch' ? 'aria-checked' : 'aria-pressed');

// A button marked as mirroring device state, a switch when its role says
// so; `pressed` is its state on a fresh page, kept in data-device-state, so
// that the page can release all of them while the device's state is
// unknown and press them again as on a fresh page.
export function deviceStateButton({ pressed, ...attributes }, ...content) {
  const state = attributes.role === 'switch' ? 'aria-checked' : 'aria-pressed';
  return el(
    'button',
    { type: 'button', ...attributes, [state]: String(pressed), 'data-device-state': String(pressed) },
    ...content,
  );
}

// Presses `chosen` among `buttons` and releases the others.
export function pressOne(buttons, chosen) {
  for (const button of buttons) button.setAttribute('aria-pressed', String(button === chosen));
}

// A line of text beside a control: what happened last, in words.
export function statusLine(name) {
  return el('span', { class: 'status', 'data-status': name, role: 'status' });
}

// Writes `text` in a status line (a string, or a list of strings and nodes,
// such as a link to the file written); `ok` true or false marks it as a
// success or a failure, null as neither.
export function show(status, ok, text) {
  status.replaceChildren(...[].concat(text));
  status.classList.toggle('ok', ok === true);
  status.classList.toggle('fail', ok === false);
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

export function panel(title, ...children) {
  return el('section', { class: 'panel', 'data-panel': title }, el('h2', {}, title), ...children);
}
