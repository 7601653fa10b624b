// The interface's own bus between views: DOM custom events on the window, named "orv:" and a
// name, each with a `detail` object.

export function sendWindowEvent(name: string, detail: Record<string, unknown> = {}): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

export function onWindowEvent<T = Record<string, unknown>>(name: string, handler: (detail: T) => void): () => void {
  const listener = (e: Event) => handler(((e as CustomEvent).detail ?? {}) as T);
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}

export function nextFrame(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 16);
  });
}

// Workbench tabs that other views ask to open.
export async function openTabNextFrame(tab: string): Promise<void> {
  await nextFrame();
  sendWindowEvent('orv:open_tab', { tab });
}
