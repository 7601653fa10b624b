import { useEffect } from 'react';
import { sendWindowEvent } from '../ipc/windowEvents';
import { isTextField } from '../palette/keymap';
import { ui } from '../state/store';
import { isPastedCommitId, isPastedGitUrl } from './names';

// Outside text fields: a pasted git address opens the clone dialog, a pasted commit id opens
// that commit while a repository is open. Other pastes keep their default.
export function PasteHandler() {
  useEffect(() => {
    const onPaste = (e: ClipboardEvent) => {
      if (isTextField(e.target) || isTextField(document.activeElement)) return;
      const text = (e.clipboardData?.getData('text/plain') ?? '').trim();
      if (!text) return;
      if (isPastedGitUrl(text)) {
        e.preventDefault();
        ui().setCloneDialogOpen(true, { defaultUrl: text });
      } else if (ui().selectedRepo && ui().view === 'detail' && isPastedCommitId(text)) {
        e.preventDefault();
        sendWindowEvent('orv:open_commit', { sha: text });
      }
    };
    window.addEventListener('paste', onPaste);
    return () => window.removeEventListener('paste', onPaste);
  }, []);
  return null;
}
