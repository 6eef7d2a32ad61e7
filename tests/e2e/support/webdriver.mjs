// The few WebDriver commands the window smoke test needs, spoken to
// WebKitWebDriver over loopback HTTP.
export class WebDriver {
  constructor(port) {
    this.base = `http://127.0.0.1:${port}`;
  }

  async command(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(reply.value)}`);
    return reply.value;
  }

  async ready() {
    try {
      return (await this.command('GET', '/status')).ready;
    } catch {
      return false;
    }
  }

  // Starts `binary` with --automation and `args`.
  async newSession(binary, args = []) {
    const capabilities = { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } } };
    const value = await this.command('POST', '/session', { capabilities });
    this.session = `/session/${value.sessionId}`;
  }

  title() {
    return this.command('GET', `${this.session}/title`);
  }

  execute(script, args = []) {
    return this.command('POST', `${this.session}/execute/sync`, { script, args });
  }

  executeAsync(script, args = []) {
    return this.command('POST', `${this.session}/execute/async`, { script, args });
  }

  screenshot() {
    return this.command('GET', `${this.session}/screenshot`);
  }

  closeWindow() {
    return this.command('DELETE', `${this.session}/window`);
  }

  endSession() {
    return this.command('DELETE', this.session);
  }
}
