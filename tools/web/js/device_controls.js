// Controls that show what the device has in force: a pair of On and Off
// buttons, the one in force pressed, and a list of modes.
import { deviceStateButton, el, labelled, pressOne, show, statusLine } from './dom.js';
import { runCall } from './call_runner.js';

// A pair of buttons that send the same method with a flag on and off; the
// one in force is pressed.  `check(on)` may refuse before calling;
// `prepare(on)` (async, in place of `key(on)`) gives { params } or
// { refusal }; `done(on)` adds words (a text or a list of texts and nodes)
// to the success; `answered(on, ok)`
// runs once the call was answered.
export function onOff(client, { label, method, key, name, check, prepare, done, refused, answered, changed }) {
  const status = statusLine(name);
  const buttons = [true, false].map((on) =>
    deviceStateButton(
      {
        'data-action': `${name}-${on ? 'on' : 'off'}`,
        pressed: !on,
        'aria-label': `${label} ${on ? 'on' : 'off'}`,
        onclick: async (event) => {
          const problem = check ? check(on) : null;
          if (problem) return show(status, false, problem);
          const node = event.currentTarget;
          const prepared = prepare ? await prepare(on) : { params: key(on) };
          if (prepared.refusal) return show(status, false, prepared.refusal);
          const ok = await runCall(client, status, method, prepared.params, (r) =>
            r === true || r === 0
              ? [true, [`${label.toLowerCase()} ${on ? 'on' : 'off'}`].concat(done ? done(on) : [])]
              : [false, refused ? refused(on) : 'the device refused it'],
          );
          if (answered) answered(on, ok === true || ok === 0);
          if (ok === true || ok === 0) {
            pressOne(buttons, node);
            if (changed) changed(on);
          }
          return ok;
        },
      },
      on ? 'On' : 'Off',
    ),
  );
  const row = el(
    'div',
    { class: 'row', role: 'group', 'aria-label': label },
    el('span', { class: 'row-label' }, label),
    ...buttons,
    status,
  );
  // Presses the button of `on`, for a change made by another control.
  row.show = (on) => pressOne(buttons, buttons[on ? 0 : 1]);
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
