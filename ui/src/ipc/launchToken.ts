// The bridge's launch token. The program opens the page with it in the URL (?token=); the page
// keeps it to itself from then on: in memory, and in this tab's session storage so that a
// reload still has it. Neither is open to any other origin (another port of 127.0.0.1
// included), unlike a cookie, which every local server the browser visits would receive.

const KEY = 'orv.launchToken';

let token: string | null = null;

function tabStorage(): Storage | null {
  try {
    return typeof sessionStorage === 'undefined' ? null : sessionStorage;
  } catch {
    return null;
  }
}

// Takes the token of the URL the page was opened with, else the one this tab kept.
export function adoptLaunchToken(fromUrl: string | null, storage: Storage | null = tabStorage()): string | null {
  if (fromUrl) {
    token = fromUrl;
    storage?.setItem(KEY, fromUrl);
  } else {
    token = storage?.getItem(KEY) ?? null;
  }
  return token;
}

export function launchToken(): string | null {
  return token;
}
