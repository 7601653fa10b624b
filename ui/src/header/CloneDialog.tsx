import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState } from 'react';
import { FolderField } from '../components/FolderField';
import { Modal } from '../components/Overlay';
import { client } from '../ipc/client';
import { errorText, listenWhileMounted } from '../ipc/invoke';
import { invalidateRepo, keys } from '../ipc/keys';
import { newLogId } from '../state/opLog';
import { ui, useUi } from '../state/store';
import { cloneTarget, folderNameFromUrl, isCloneUrl } from './names';

const PUBLIC_HOSTS: { host: string; kind: string }[] = [
  { host: 'github.com', kind: 'github' },
  { host: 'gitlab.com', kind: 'gitlab' },
  { host: 'bitbucket.org', kind: 'bitbucket' },
];
const KIND_LABELS: Record<string, string> = { gitlab: 'GitLab', github: 'GitHub', gitea: 'Gitea', bitbucket: 'Bitbucket' };

interface CloneProgress {
  phase?: string;
  message?: string;
  received_objects?: number;
  total_objects?: number;
  bytes?: number;
  percent?: number | null;
}

type Phase = 'idle' | 'cloning' | 'success' | 'error';

export function CloneDialog() {
  const dialog = useUi((s) => s.cloneDialog);
  if (!dialog.open) return null;
  return <CloneForm defaultDestination={dialog.defaultDestination} defaultUrl={dialog.defaultUrl} />;
}

function CloneForm({ defaultDestination, defaultUrl }: { defaultDestination: string; defaultUrl: string }) {
  const qc = useQueryClient();
  const config = useUi((s) => s.config);
  const [url, setUrl] = useState(defaultUrl);
  const [parent, setParent] = useState(defaultDestination || config?.roots?.[0] || '');
  const [folder, setFolder] = useState(folderNameFromUrl(defaultUrl));
  const [folderEdited, setFolderEdited] = useState(false);
  const [branch, setBranch] = useState('');
  const [shallow, setShallow] = useState(false);
  const [openWhenDone, setOpenWhenDone] = useState(true);
  const [phase, setPhase] = useState<Phase>('idle');
  const [error, setError] = useState('');
  const [cloned, setCloned] = useState('');
  const [progress, setProgress] = useState<CloneProgress | null>(null);
  const urlRef = useRef<HTMLInputElement>(null);

  const hosts = useMemo(() => {
    const known = config?.forge_hosts ?? [];
    const extra = PUBLIC_HOSTS.filter((p) => !known.some((k) => k.host.toLowerCase() === p.host));
    return [...known, ...extra];
  }, [config]);

  useEffect(() => listenWhileMounted<CloneProgress>('clone::progress', (e) => setProgress(e.payload ?? null)), []);

  const close = () => {
    if (phase !== 'cloning') ui().setCloneDialogOpen(false);
  };
  const onUrl = (v: string) => {
    setUrl(v);
    if (!folderEdited) setFolder(folderNameFromUrl(v));
  };
  const urlInvalid = url.trim() !== '' && !isCloneUrl(url.trim());
  const target = parent && folder ? cloneTarget(parent, folder) : '';
  const canClone = phase !== 'cloning' && phase !== 'success' && isCloneUrl(url.trim()) && !!parent.trim() && !!folder.trim();

  const clone = async () => {
    setPhase('cloning');
    setProgress(null);
    try {
      const res = await client.gitClone(url.trim(), target || parent, branch.trim() || null, shallow);
      const config = await client.addPath(res.path).catch(() => null);
      if (config) ui().set({ config });
      if (openWhenDone) ui().setSelectedRepo(res.path);
      await Promise.all([qc.invalidateQueries({ queryKey: keys.reposAll() }), invalidateRepo(qc, res.path)]);
      ui().pushLog({
        id: newLogId(res.path),
        ts: Date.now(),
        repo: res.path,
        op: 'clone',
        stage: 'done',
        stdout: `Cloned ${url.trim()} to ${res.path}`,
        stderr: '',
        exit_code: 0,
        error: null,
      });
      setCloned(res.path);
      setPhase('success');
    } catch (e) {
      const text = errorText(e);
      ui().pushLog({ id: newLogId(url), ts: Date.now(), repo: url.trim(), op: 'clone', stage: 'error', stdout: '', stderr: text, exit_code: null, error: text });
      setError(text);
      setPhase('error');
    }
  };

  return (
    <Modal title="Clone repository" onClose={close} locked={phase === 'cloning'} width="w-[560px]" labelledBy="orv-clone-title">
      <div className="flex flex-col gap-3 p-5 text-sm">
        {hosts.length > 0 && (
          <label className="flex flex-col gap-1">
            Forge host
            <select
              className="input"
              value=""
              onChange={(e) => {
                const prefix = `https://${e.target.value}/`;
                if (e.target.value && !url.startsWith(prefix)) onUrl(prefix);
                requestAnimationFrame(() => {
                  const el = urlRef.current;
                  if (el) {
                    el.focus();
                    el.setSelectionRange(el.value.length, el.value.length);
                  }
                });
              }}
            >
              <option value="">Pick a recent host (optional)</option>
              {hosts.map((h) => (
                <option key={h.host} value={h.host}>
                  {h.host} ({KIND_LABELS[h.kind] ?? 'Custom'})
                </option>
              ))}
            </select>
          </label>
        )}
        <label className="flex flex-col gap-1">
          Git URL
          <input ref={urlRef} className="input" placeholder="https:// or git@" value={url} onChange={(e) => onUrl(e.target.value)} autoFocus />
        </label>
        {urlInvalid && <p className="text-xs text-status-behind">URL must start with http://, https://, git@, or ssh://</p>}
        <FolderField label="Destination parent" value={parent} onChange={setParent} pickerTitle="Pick destination folder" />
        <label className="flex flex-col gap-1">
          Folder name
          <input
            className="input"
            value={folder}
            onChange={(e) => {
              setFolder(e.target.value);
              setFolderEdited(true);
            }}
          />
        </label>
        {target && <p className="font-mono text-xs text-text-dim">{target}</p>}
        <label className="flex flex-col gap-1">
          Branch (optional)
          <input className="input" placeholder="leave empty for the remote's default" value={branch} onChange={(e) => setBranch(e.target.value)} />
        </label>
        <div className="flex gap-4">
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={shallow} onChange={(e) => setShallow(e.target.checked)} /> Shallow
          </label>
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={openWhenDone} onChange={(e) => setOpenWhenDone(e.target.checked)} /> Open when done
          </label>
        </div>
        {phase === 'cloning' && (
          <div className="rounded-lg border border-border p-3 text-xs" role="status">
            <div>{progress?.phase || 'Connecting...'}</div>
            <div className="mt-2 h-1.5 overflow-hidden rounded bg-bg-elev">
              {typeof progress?.percent === 'number' ? (
                <div className="h-full bg-brand-green" style={{ width: `${Math.max(0, Math.min(100, Math.round(progress.percent)))}%` }} />
              ) : (
                <div className="h-full w-1/3 animate-pulse bg-brand-green/60" />
              )}
            </div>
            {progress?.total_objects ? (
              <div className="mt-1 text-text-dim">
                {progress.received_objects ?? 0} / {progress.total_objects} objects · {progress.bytes ?? 0} received
              </div>
            ) : null}
            {progress?.message && <div className="mt-1 text-text-dim">{progress.message}</div>}
          </div>
        )}
        {phase === 'success' && (
          <div className="rounded-lg border border-status-clean/40 p-3 text-xs">
            <div className="font-semibold text-status-clean">Repository cloned.</div>
            <div className="font-mono">{cloned}</div>
          </div>
        )}
        {phase === 'error' && (
          <div role="alert" className="rounded-lg border border-status-behind/40 p-3 text-xs">
            <div className="font-semibold text-status-behind">Clone failed</div>
            <div className="whitespace-pre-wrap">{error}</div>
          </div>
        )}
        <div className="flex justify-end gap-2">
          <button type="button" className="btn" disabled={phase === 'cloning'} onClick={close}>
            Cancel
          </button>
          {phase === 'success' ? (
            <button type="button" className="btn-primary" onClick={close}>
              Open
            </button>
          ) : (
            <button type="button" className="btn-primary" disabled={!canClone} onClick={() => void clone()}>
              Clone
            </button>
          )}
        </div>
      </div>
    </Modal>
  );
}
