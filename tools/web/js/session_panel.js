// The session panel: page type, device address and account, log in and
// out.  Opening the session connects to the service first when needed;
// after the service comes back, the session is opened again and the device
// logged in again with what the person typed.
import { el, labelled, numberInput, panel, show, statusLine, textInput } from './dom.js';
import { runCall } from './call_runner.js';
import { AWAY } from './service_presence.js';

const LOGIN_RESULTS = {
  0: [true, 'logged in'],
  [-1]: [false, 'login refused: wrong password'],
  [-2]: [false, 'login refused: unknown user'],
  [-3]: [false, 'login refused: no device address or port'],
};

// The address the service's simulated device answers on.
const SIMULATED_DEVICE = '192.168.1.108';

const ADDRESS =
  /^(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)$|^[a-z0-9](?:[a-z0-9.-]*[a-z0-9])?$/i;

// Why the login fields cannot be sent, or nothing.
function loginProblem({ ip, port, username }) {
  if (!ADDRESS.test(ip)) return 'the device address is an IPv4 address or a host name';
  if (!Number.isInteger(port) || port < 1 || port > 65535) return 'the port is a whole number from 1 to 65535';
  if (username === '') return 'type a user name';
  return null;
}

export class SessionPanel {
  // `onOpened(methods)` once the session is open.
  constructor(client, { onOpened }) {
    this.client = client;
    this.onOpened = onOpened;
    this.opened = false;
    this.loggedIn = false;
    this.published = new Set();
    this.inputs = {
      pageType: el(
        'select',
        { name: 'pageType' },
        el('option', { value: 'web3.0' }, 'Full: live video, playback, analysis'),
        el('option', { value: 'web2.0' }, 'Basic: no live video'),
      ),
      ip: textInput('ip', SIMULATED_DEVICE, { autocomplete: 'off', 'aria-describedby': 'device-address-note' }),
      port: numberInput('port', 37777, { min: 1, max: 65535 }),
      username: textInput('username', 'admin', { autocomplete: 'username' }),
      password: el('input', { type: 'password', name: 'password', value: 'admin', autocomplete: 'current-password' }),
    };
    this.openStatus = statusLine('session.open');
    this.loginStatus = statusLine('LoginDeviceEx');
    this.logoutStatus = statusLine('host.logout');
    this.badge = el('span', { class: 'badge', 'data-logged-in': 'false' }, 'logged out');
    const loginForm = el(
      'form',
      {
        'aria-label': 'Device login',
        onsubmit: (event) => {
          event.preventDefault();
          this.login();
        },
      },
      labelled('Device address', this.inputs.ip),
      el(
        'small',
        { class: 'note', id: 'device-address-note' },
        `${SIMULATED_DEVICE} is the simulated device's address`,
      ),
      labelled('Port', this.inputs.port),
      labelled('User', this.inputs.username),
      labelled('Password', this.inputs.password),
      el('div', { class: 'row' }, el('button', { type: 'submit', 'data-action': 'login' }, 'Log in'), this.loginStatus),
    );
    this.element = panel(
      'Session',
      labelled('Page', this.inputs.pageType),
      el(
        'div',
        { class: 'row' },
        el('button', { type: 'button', 'data-action': 'open-session', onclick: () => this.open() }, 'Set up the view'),
        this.openStatus,
      ),
      loginForm,
      el(
        'div',
        { class: 'row' },
        el('button', { type: 'button', 'data-action': 'logout', onclick: () => this.logout() }, 'Log out'),
        this.logoutStatus,
      ),
      el('div', { class: 'row' }, el('span', {}, 'Device: '), this.badge),
    );
  }

  // Opens the session once per connection, then creates the view.
  async open() {
    if (this.opened) return true;
    if (!this.client.connected) {
      show(this.openStatus, false, 'the service is not connected; see the state at the top');
      return false;
    }
    const pageType = this.inputs.pageType.value;
    const kind = pageType === 'web3.0' ? 'full page' : 'basic page';
    const result = await runCall(this.client, this.openStatus, 'session.open', { pageType }, (r) => [
      true,
      `${kind}: ${r.methods.length} functions`,
    ]);
    if (result === undefined) return false;
    this.opened = true;
    this.inputs.pageType.disabled = true;
    this.published = new Set(result.methods.map((m) => m.name));
    const live = this.published.has('LoginDeviceEx');
    await runCall(this.client, this.openStatus, 'session.createView', {}, () =>
      live
        ? [true, `view ready: ${kind}, ${result.methods.length} functions`]
        : [false, `${kind}: no live video or login; reload the page and choose the full page`],
    );
    this.onOpened(result.methods);
    return true;
  }

  async login() {
    const i = this.inputs;
    const fields = {
      ip: i.ip.value.trim(),
      port: Number(i.port.value),
      username: i.username.value,
      password: i.password.value,
      specCap: 0,
    };
    const problem = loginProblem(fields);
    if (problem) return show(this.loginStatus, false, problem);
    if (!(await this.open())) return show(this.loginStatus, false, 'the session could not be opened; see above');
    if (!this.published.has('LoginDeviceEx'))
      return show(this.loginStatus, false, 'the basic page has no login; reload the page and choose the full page');
    const result = await runCall(
      this.client,
      this.loginStatus,
      'LoginDeviceEx',
      fields,
      (r) => LOGIN_RESULTS[r] || [false, `login failed (${r})`],
    );
    if (result === 0) this.loggedIn = true;
    return result;
  }

  async logout() {
    const was = await runCall(this.client, this.logoutStatus, 'host.logout', {}, (r) =>
      r ? [true, 'logged out'] : [false, 'was not logged in'],
    );
    if (was !== undefined) this.loggedIn = false;
  }

  // After the service came back: the same session as before.
  async restore() {
    const wasLoggedIn = this.loggedIn;
    if (!this.inputs.pageType.disabled) return;
    show(this.openStatus, null, 'the service is back: setting up the view again…');
    if (!(await this.open())) return;
    if (wasLoggedIn) await this.login();
  }

  // The badge is the one place that states whether the device is logged
  // in; a result text that reported the other state is cleared once it no
  // longer holds.
  update(state) {
    this.loggedIn = Boolean(state.loggedIn);
    if (this.badge.dataset.loggedIn !== String(this.loggedIn))
      show(this.loggedIn ? this.logoutStatus : this.loginStatus, null, '');
    this.showBadge(this.loggedIn ? 'true' : 'false');
  }

  // `loggedIn` is 'true', 'false' or 'unknown'.
  showBadge(loggedIn) {
    this.badge.textContent = { true: 'logged in', false: 'logged out', unknown: AWAY }[loggedIn];
    this.badge.dataset.loggedIn = loggedIn;
    this.badge.classList.toggle('on', loggedIn === 'true');
    this.badge.toggleAttribute('data-unknown', loggedIn === 'unknown');
  }

  // The session ended with the connection; whether it was logged in is
  // kept, to log in again once the service is back.
  serviceLost() {
    this.opened = false;
    this.showBadge('unknown');
  }

  async serviceBack() {
    this.showBadge('false');
    await this.restore();
    return this.opened ? `session opened again${this.loggedIn ? ' and logged in' : ''}` : '';
  }
}
