// The application shell's own facilities, reached as plugin commands through the same door as
// every other command ("plugin:<plugin>|<command>"); the program's permission tables decide
// which of them the page may call.
import { invokePlugin } from './invoke';

const plugin = <T>(name: string, args: Record<string, unknown> = {}) => invokePlugin<T>(`plugin:${name}`, args);

export const shell = {
  appVersion: () => plugin<string>('app|version'),
  setWindowTitle: (title: string) => plugin<null>('window|set_title', { label: 'main', value: title }),
  readClipboard: () => plugin<string>('clipboard-manager|read_text'),
  writeClipboard: (text: string) => plugin<null>('clipboard-manager|write_text', { text }),
  openExternal: (path: string) => plugin<null>('shell|open', { path }),
  pickFolder: (title?: string) =>
    plugin<string | null>('dialog|open', { options: { directory: true, multiple: false, title } }),
  restart: () => plugin<null>('process|restart'),
  osLocale: () => plugin<string | null>('os|locale'),
};

// Clipboard text through the shell, else the web clipboard; throws when both refuse.
export async function copyText(text: string): Promise<void> {
  try {
    await shell.writeClipboard(text);
  } catch {
    await navigator.clipboard.writeText(text);
  }
}

export async function pasteText(): Promise<string> {
  try {
    return (await shell.readClipboard()) ?? '';
  } catch {
    return await navigator.clipboard.readText();
  }
}
