import { alert } from '../components/dialogs';
import { distributionChannel } from '../ipc/channel';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { copyText, shell } from '../ipc/shell';
import { sendWindowEvent } from '../ipc/windowEvents';
import { setToggle } from '../palette/toggles';
import { ui, useUi } from '../state/store';
import { MenuButton, Popover } from './Popover';

export const PROJECT_URL = 'https://wexholt.example/orvane';

export function shareText(channel: string): string {
  return channel === 'direct'
    ? `Orvane keeps all your Git repositories in one window - get it at ${PROJECT_URL}`
    : `Orvane keeps all your Git repositories in one window: ${PROJECT_URL}`;
}

async function shareProject() {
  const text = shareText(await distributionChannel());
  try {
    await copyText(text);
    await alert('Project link copied.', 'Share it anywhere you want to tell someone about Orvane.');
  } catch {
    shell.openExternal(PROJECT_URL).catch(() => undefined);
  }
}

export function MoreMenu({ anchor, onClose }: { anchor: HTMLElement | null; onClose: () => void }) {
  const selectedRepo = useUi((s) => s.selectedRepo);
  const run = (fn: () => void) => () => {
    onClose();
    fn();
  };
  return (
    <Popover anchor={anchor} onClose={onClose} width={240} label="More">
      <MenuButton onClick={run(() => ui().set({ prodStandupOpen: !ui().prodStandupOpen }))}>AI standup</MenuButton>
      <MenuButton onClick={run(() => ui().set({ standupOpen: true }))}>Standup view</MenuButton>
      <MenuButton onClick={run(() => ui().set({ pomodoroOpen: true }))}>Pomodoro</MenuButton>
      <MenuButton onClick={run(() => void shareProject())}>Share project page</MenuButton>
      <MenuButton onClick={run(() => setToggle('modeDialog', true))}>Mode</MenuButton>
      <hr className="my-1 border-border" />
      {selectedRepo ? (
        <MenuButton
          onClick={run(() =>
            client.windowOpenForRepo(selectedRepo).catch((e) => alert('Could not open new window.', errorText(e))),
          )}
        >
          Open this repo in new window
        </MenuButton>
      ) : (
        <MenuButton onClick={run(() => sendWindowEvent('orv:w6e_open_split'))}>Open side-by-side view</MenuButton>
      )}
      <MenuButton onClick={run(() => sendWindowEvent('orv:w6e_open_split'))}>Side-by-side compare</MenuButton>
    </Popover>
  );
}
