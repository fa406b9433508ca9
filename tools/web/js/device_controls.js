// Controls that show what the device has in force: a switch, and a list
// of modes.
import { deviceStateButton, el, labelled, show, statusLine } from './dom.js';
import { runCall } from './call_runner.js';

// A switch that sends the method with a flag on or off: pressing it asks
// for the other state, and it shows the state in force (role "switch", so
// that a reader says "Talk, switch, off").  `check(on)` may refuse before
// calling; `prepare(on)` (async, in place of `key(on)`) gives { params } or
// { refusal }; `done(on)` adds words (a text or a list of texts and nodes)
// to the success; `answered(on, ok)` runs once the call was answered.
export function onOff(client, { label, method, key, name, check, prepare, done, refused, answered, changed }) {
  const status = statusLine(name);
  const toggle = deviceStateButton(
    {
      role: 'switch',
      class: 'switch',
      'data-action': name,
      pressed: false,
      onclick: async () => {
        const on = toggle.getAttribute('aria-checked') !== 'true';
        const problem = check ? check(on) : null;
        if (problem) return show(status, false, problem);
        const prepared = prepare ? await prepare(on) : { params: key(on) };
        if (prepared.refusal) return show(status, false, prepared.refusal);
        const ok = await runCall(client, status, method, prepared.params, (r) =>
          r === true || r === 0
            ? [true, [`${label.toLowerCase()} ${on ? 'on' : 'off'}`].concat(done ? done(on) : [])]
            : [false, refused ? refused(on) : 'the device refused it'],
        );
        if (answered) answered(on, ok === true || ok === 0);
        if (ok === true || ok === 0) {
          row.show(on);
          if (changed) changed(on);
        }
        return ok;
      },
    },
    el('span', { class: 'switch-label' }, label),
    // "On" or "Off", drawn from the state; the role says it to a reader.
    el('span', { class: 'switch-state', 'aria-hidden': 'true' }),
  );
  const row = el('div', { class: 'row' }, toggle, status);
  // Shows `on` as in force, for a change made by another control too.
  row.show = (on) => toggle.setAttribute('aria-checked', String(on));
  return row;
}

// A list of modes: picking one sends its name's index, and `changed(index)`
// runs once the device took it; a refusal puts the list back to the mode in
// force.
export function modeSelect(client, { label, method, modes, changed }) {
  const status = statusLine(method);
  let inForce = '0';
  const chooser = el(
    'select',
    { name: method, 'aria-label': label },
    modes.map((text, index) => el('option', { value: String(index) }, text)),
  );
  chooser.addEventListener('change', async () => {
    const index = Number(chooser.value);
    const ok = await runCall(client, status, method, { mode: index }, (r) =>
      r ? [true, `${modes[index]} set`] : [false, `the device refused ${modes[index]}`],
    );
    if (ok) {
      inForce = chooser.value;
      changed(index);
    } else {
      chooser.value = inForce;
    }
  });
  return el('div', { class: 'row' }, labelled(label, chooser), status);
}
