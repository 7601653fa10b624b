import { useEffect, useMemo, useState } from 'react';
import { BUILD_INFO } from '../app/buildInfo';
import { Drawer } from '../components/Overlay';
import { distributionChannel, type Channel } from '../ipc/channel';
import { client } from '../ipc/client';
import { errorText } from '../ipc/invoke';
import { shell } from '../ipc/shell';
import { ui, useUi } from '../state/store';
import changelog from './changelog.md?raw';
import { HELP_SECTIONS } from './sections';
import { notesFor, renderBlocks, splitChangelog, type Block, type Inline } from './releaseNotes';
import { isFeedPending } from './updates';

const trace = (message: string) => client.updaterTrace(message).catch(() => undefined);

function Inlines({ parts }: { parts: Inline[] }) {
  return (
    <>
      {parts.map((p, i) =>
        p.kind === 'code' ? (
          <code key={i} className="rounded bg-bg-elev px-1 text-xs">
            {p.text}
          </code>
        ) : p.kind === 'bold' ? (
          <strong key={i}>{p.text}</strong>
        ) : (
          <span key={i}>{p.text}</span>
        ),
      )}
    </>
  );
}

export function Blocks({ blocks }: { blocks: Block[] }) {
  return (
    <div className="flex flex-col gap-2 text-sm">
      {blocks.map((b, i) =>
        b.kind === 'h' ? (
          <h4 key={i} className="mt-1 font-semibold">
            <Inlines parts={b.inline} />
          </h4>
        ) : b.kind === 'list' ? (
          <ul key={i} className="ms-5 list-disc text-text-muted">
            {b.items.map((it, j) => (
              <li key={j}>
                <Inlines parts={it} />
              </li>
            ))}
          </ul>
        ) : b.kind === 'code' ? (
          <pre key={i} className="overflow-auto rounded bg-bg-elev p-2 text-xs">
            {b.text}
          </pre>
        ) : (
          <p key={i} className="text-text-muted">
            <Inlines parts={b.inline} />
          </p>
        ),
      )}
    </div>
  );
}

type UpdateState =
  | { kind: 'idle' }
  | { kind: 'checking' }
  | { kind: 'latest' }
  | { kind: 'available'; version: string; body: string; percent: number; received: number; total: number | null; installing: boolean }
  | { kind: 'installing' }
  | { kind: 'pending'; detail: string }
  | { kind: 'error'; text: string };

function UpdatesSection({ version }: { version: string }) {
  const [state, setState] = useState<UpdateState>({ kind: 'idle' });
  const [showDetail, setShowDetail] = useState(false);
  const fail = (e: unknown) => {
    const text = errorText(e);
    void trace(`install: error ${text}`);
    setState(isFeedPending(text) ? { kind: 'pending', detail: text } : { kind: 'error', text });
  };
  const check = async () => {
    setState({ kind: 'checking' });
    void trace('check: started');
    try {
      const { checkForUpdate } = await import('../ipc/updater');
      const info = await checkForUpdate();
      if (!info) {
        void trace('check: up to date');
        setState({ kind: 'latest' });
      } else {
        void trace(`check: available v${info.version}`);
        setState({ kind: 'available', version: info.version, body: info.body ?? '', percent: 0, received: 0, total: null, installing: false });
      }
    } catch (e) {
      fail(e);
    }
  };
  const install = async (target: string) => {
    try {
      await client.prepareWindowsUpdateRelaunch(target).catch(() => undefined);
      const { downloadAndInstall, downloadPercent } = await import('../ipc/updater');
      setState((s) => (s.kind === 'available' ? { ...s, installing: true } : s));
      void trace('install: download started, 0 bytes');
      await downloadAndInstall((p) =>
        setState((s) => (s.kind === 'available' ? { ...s, percent: downloadPercent(p), received: p.received, total: p.total } : s)),
      );
      void trace('install: download finished, handing off to the platform installer');
      setState({ kind: 'installing' });
      void trace('install: platform installer returned, calling relaunch()');
      await shell.restart();
    } catch (e) {
      fail(e);
    }
  };
  return (
    <div className="flex flex-col gap-2 text-sm">
      <p>{state.kind === 'idle' ? 'Click Check to see if a newer release is available.' : `Installed version: v${version}`}</p>
      <button type="button" className="btn btn-sm self-start" disabled={state.kind === 'checking'} onClick={() => void check()}>
        {state.kind === 'checking' ? 'Checking...' : 'Check for updates'}
      </button>
      {state.kind === 'latest' && <p className="text-status-clean">You are running the latest version (v{version}).</p>}
      {state.kind === 'available' && (
        <div className="flex flex-col gap-2">
          <p>
            {state.version} is available (you have v{version})
          </p>
          {state.body && <Blocks blocks={renderBlocks(state.body)} />}
          {state.installing && (
            <div className="text-xs">
              <div className="h-1.5 overflow-hidden rounded bg-bg-elev">
                <div className="h-full bg-brand-green" style={{ width: `${state.percent}%` }} />
              </div>
              {state.percent}% · {Math.round(state.received / 1024)} KB{state.total ? ` / ${Math.round(state.total / 1024)} KB` : ''}
            </div>
          )}
          <button type="button" className="btn-primary btn-sm self-start" disabled={state.installing} onClick={() => void install(state.version)}>
            Install + restart
          </button>
        </div>
      )}
      {state.kind === 'installing' && (
        <p>Installing update. Orvane will exit briefly and the new version will launch when the installer finishes.</p>
      )}
      {state.kind === 'pending' && (
        <div>
          <p>Please check back later. We are still working on this so it works better for you.</p>
          <button type="button" className="btn-ghost btn-sm" onClick={() => setShowDetail((d) => !d)}>
            Details
          </button>
          {showDetail && <pre className="whitespace-pre-wrap text-xs text-text-dim">{state.detail}</pre>}
        </div>
      )}
      {state.kind === 'error' && <p className="text-status-behind">{state.text}</p>}
    </div>
  );
}

export function HelpDrawer() {
  const open = useUi((s) => s.helpOpen);
  if (!open) return null;
  return <HelpContent />;
}

function HelpContent() {
  const [query, setQuery] = useState('');
  const [channel, setChannel] = useState<Channel>('unknown');
  const [version, setVersion] = useState<string>(BUILD_INFO.version);
  useEffect(() => {
    void distributionChannel().then(setChannel);
    shell.appVersion().then(
      (v) => typeof v === 'string' && v && setVersion(v),
      () => undefined,
    );
  }, []);
  const notes = useMemo(() => notesFor(splitChangelog(changelog), version), [version]);
  const q = query.trim().toLowerCase();
  const sections = [
    ...(channel === 'direct'
      ? [{ id: 'updates', title: 'Updates', hint: 'Check for new releases of Orvane.', search: 'updates check for new releases install version', body: <UpdatesSection version={version} /> }]
      : channel === 'store'
        ? [{ id: 'updates', title: 'Updates', search: 'updates store', body: <p className="text-sm">This edition updates only through its store.</p> }]
        : []),
    {
      id: 'whats-new',
      title: "What's new",
      hint: `Changes in v${version}.`,
      search: notes?.searchText ?? 'release notes',
      body: notes ? <Blocks blocks={renderBlocks(notes.body)} /> : <p className="text-sm">Release notes are not available for this version.</p>,
    },
    ...HELP_SECTIONS.map((s) => ({
      id: s.id,
      title: s.title,
      search: s.keywords ?? `${s.title} ${s.text}`.toLowerCase(),
      body: s.id === 'contact' ? (
        <p className="text-sm text-text-muted">
          {s.text}{' '}
          <button type="button" className="btn-ghost btn-sm" onClick={() => shell.openExternal('https://wexholt.example/contact').catch(() => undefined)}>
            Open the contact page
          </button>
        </p>
      ) : (
        <p className="text-sm text-text-muted">{s.text}</p>
      ),
    })),
  ];
  const shown = q ? sections.filter((s) => s.search.toLowerCase().includes(q)) : sections;
  return (
    <Drawer title="Help and About" onClose={() => ui().setHelpOpen(false)} width="w-[520px]">
      <div className="flex flex-col gap-4 p-5">
        <div className="flex gap-2">
          <input
            className="input flex-1"
            placeholder="Search help, release notes, shortcuts, integrations..."
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
          {query && (
            <button type="button" className="btn btn-sm" onClick={() => setQuery('')}>
              Clear search
            </button>
          )}
        </div>
        <p className="text-xs text-text-dim">
          Orvane v{version} · Build {BUILD_INFO.build}
        </p>
        {shown.length === 0 && <p className="text-sm text-text-muted">No help topics match your search. Clear the box to see everything.</p>}
        {shown.map((s) => (
          <section key={s.id} aria-labelledby={`help-${s.id}`}>
            <h3 id={`help-${s.id}`} className="font-semibold">
              {s.title}
            </h3>
            {'hint' in s && s.hint && <p className="mb-1 text-xs text-text-dim">{s.hint}</p>}
            {s.body}
          </section>
        ))}
      </div>
    </Drawer>
  );
}
