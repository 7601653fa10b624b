import { useEffect, useRef, useState, type ReactNode } from 'react';
import { ContextMenuHost } from '../components/contextMenu';
import { isTextField } from '../palette/keymap';
import { ui, uiStore, useUi } from '../state/store';
import { AutoPushNotices } from './AutoPushNotices';
import { celebrate, loadTally, saveTally } from './celebrate';
import { collectNotices, type ErrorNotice } from './notices';
import { playCue, systemPrefersReducedMotion } from './sounds';

const SUCCESS_FLASH_OPS = ['commit', 'commit_push', 'push', 'tag', 'tag_create', 'branch', 'branch_create'];
const KONAMI = ['ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'ArrowLeft', 'ArrowRight', 'b', 'a'];

const MICRO_CSS = `
@keyframes orv-pop { 0% { transform: scale(.9) } 60% { transform: scale(1.06) } 100% { transform: scale(1) } }
@keyframes orv-bounce { 0%,100% { transform: translateY(0) } 40% { transform: translateY(-6px) } 70% { transform: translateY(2px) } }
@keyframes orv-fade { from { opacity: 0 } to { opacity: 1 } }
@keyframes orv-flash { 0% { background-color: rgb(var(--c-brand-green) / .35) } 100% { background-color: transparent } }
@keyframes orv-bounce-in { 0% { transform: scale(.6); opacity: 0 } 70% { transform: scale(1.05); opacity: 1 } 100% { transform: scale(1) } }
@keyframes orv-pulse-ring { 0% { box-shadow: 0 0 0 0 rgb(var(--c-brand-green) / .5) } 100% { box-shadow: 0 0 0 12px rgb(var(--c-brand-green) / 0) } }
.orv-anim-pop.orv-anim-on { animation: orv-pop 420ms ease-out }
.orv-anim-bounce.orv-anim-on { animation: orv-bounce 520ms ease-out }
.orv-anim-fade.orv-anim-on { animation: orv-fade 320ms ease-out }
.orv-anim-flash.orv-anim-on { animation: orv-flash 600ms ease-out }
.orv-anim-bounce-in { animation: orv-bounce-in 380ms ease-out }
.orv-anim-pulse-ring { animation: orv-pulse-ring 720ms ease-out }
@media (prefers-reduced-motion: reduce) {
  .orv-anim-pop, .orv-anim-bounce, .orv-anim-fade, .orv-anim-flash, .orv-anim-bounce-in, .orv-anim-pulse-ring { animation: none !important }
}`;

function useMicroAnimations() {
  useEffect(() => {
    if (document.getElementById('orv-w6j-microanimations')) return;
    const style = document.createElement('style');
    style.id = 'orv-w6j-microanimations';
    style.textContent = MICRO_CSS;
    document.head.appendChild(style);
  }, []);
}

interface Piece {
  id: number;
  left: number;
  delay: number;
  duration: number;
  dx: number;
  rot: number;
  color: string;
}

const CONFETTI_COLORS = ['--c-brand-green', '--c-brand-gold', '--c-status-ahead', '--c-status-clean', '--c-status-dirty'];

function Confetti() {
  const trigger = useUi((s) => s.confettiTrigger);
  const [pieces, setPieces] = useState<Piece[]>([]);
  useEffect(() => {
    if (trigger === 0) return;
    setPieces(
      Array.from({ length: 80 }, (_, i) => ({
        id: trigger * 1000 + i,
        left: Math.random() * 100,
        delay: Math.random() * 350,
        duration: 1800 + Math.random() * 800,
        dx: (Math.random() * 2 - 1) * 300,
        rot: 360 + Math.random() * 720,
        color: CONFETTI_COLORS[i % CONFETTI_COLORS.length],
      })),
    );
    const t = setTimeout(() => setPieces([]), 3000);
    return () => clearTimeout(t);
  }, [trigger]);
  if (!pieces.length) return null;
  return (
    <div className="pointer-events-none fixed inset-0 z-[100] overflow-hidden" aria-hidden>
      {pieces.map((p) => (
        <span
          key={p.id}
          className="orv-confetti-piece"
          style={
            {
              left: `${p.left}%`,
              animationDelay: `${p.delay}ms`,
              animationDuration: `${p.duration}ms`,
              background: `rgb(var(${p.color}))`,
              '--dx': `${p.dx}px`,
              '--rot': `${p.rot}deg`,
            } as React.CSSProperties
          }
        />
      ))}
    </div>
  );
}

// Wraps the page: reacts to what the operation log records, never changes it.
export function FeedbackLayer({ children }: { children: ReactNode }) {
  useMicroAnimations();
  const log = useUi((s) => s.log);
  const [notices, setNotices] = useState<ErrorNotice[]>([]);
  const [milestone, setMilestone] = useState<string | null>(null);
  const [flash, setFlash] = useState(false);
  const [dragon, setDragon] = useState(false);
  const [blame, setBlame] = useState<string | null>(null);
  const seen = useRef(new Set<string>());
  const lastFlashId = useRef<string | null>(log[0]?.id ?? null);

  useEffect(() => {
    const { tally, messages } = celebrate(log, loadTally());
    saveTally(tally);
    if (messages.length) {
      ui().fireConfetti();
      playCue('chime');
      setMilestone(messages[messages.length - 1]);
      const t = setTimeout(() => setMilestone(null), 3200);
      return () => clearTimeout(t);
    }
  }, [log]);

  useEffect(() => {
    setNotices((shown) => {
      const r = collectNotices(log, seen.current, shown, Date.now());
      if (r.added) playCue('buzz');
      return r.notices;
    });
  }, [log]);

  useEffect(() => {
    const t = setInterval(() => setNotices((n) => (n.some((x) => x.deadline <= Date.now()) ? n.filter((x) => x.deadline > Date.now()) : n)), 500);
    return () => clearInterval(t);
  }, []);

  useEffect(() => {
    const newest = log[0];
    if (!newest || newest.id === lastFlashId.current) return;
    lastFlashId.current = newest.id;
    const ok = newest.stage === 'done' && (newest.exit_code === null || newest.exit_code === 0);
    if (!ok || !SUCCESS_FLASH_OPS.includes(newest.op) || systemPrefersReducedMotion()) return;
    setFlash(true);
    playCue('click');
    const t = setTimeout(() => setFlash(false), 700);
    return () => clearTimeout(t);
  }, [log]);

  useEffect(() => {
    let sequence: string[] = [];
    let typed = '';
    const onKey = (e: KeyboardEvent) => {
      if (isTextField(e.target)) {
        sequence = [];
        typed = '';
        return;
      }
      const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
      sequence = [...sequence, key].slice(-KONAMI.length);
      if (sequence.join(',') === KONAMI.join(',')) {
        sequence = [];
        setDragon(true);
        setTimeout(() => setDragon(false), 4000);
      }
      if (e.key.length === 1) {
        typed = (typed + key).slice(-32);
        if (typed.endsWith('blame')) {
          typed = '';
          const culprit = uiStore()
            .getState()
            .log.find((x) => ['commit', 'commit_push', 'push'].includes(x.op));
          setBlame(culprit?.repo || 'unknown repo');
          setTimeout(() => setBlame(null), 3500);
        }
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <>
      {children}
      <ContextMenuHost />
      <Confetti />
      <AutoPushNotices />
      {flash && (
        <div className="pointer-events-none fixed inset-x-0 top-0 z-[101] h-0.5 animate-fade-in bg-gradient-to-r from-brand-gold to-brand-green" aria-hidden />
      )}
      {milestone && (
        <div className="pill fixed left-1/2 top-16 z-[101] -translate-x-1/2 bg-brand-gold/20 px-4 py-1.5 text-sm text-brand-gold" role="status">
          {milestone}
        </div>
      )}
      {notices.length > 0 && (
        <div className="orv-toast-above-log fixed end-4 z-[85] flex w-80 flex-col gap-2" aria-live="polite">
          {notices.map((n) => (
            <div key={n.id} className="card p-3 text-sm animate-slide-in-right" role="status">
              <div className="flex items-start justify-between gap-2">
                <span className="font-semibold">{n.title}</span>
                <button type="button" className="btn-ghost btn-sm" aria-label="Dismiss" onClick={() => setNotices((all) => all.filter((x) => x.id !== n.id))}>
                  ×
                </button>
              </div>
              <p className="text-text-muted">{n.body}</p>
              <p className="mt-1 text-xs text-text-dim">Next: {n.next}</p>
            </div>
          ))}
        </div>
      )}
      {dragon && (
        <div className="orv-mascot-wobble fixed bottom-6 end-6 z-[101] text-6xl" role="img" aria-label="dragon">
          🐉
        </div>
      )}
      {blame && (
        <div className="card fixed bottom-6 start-1/2 z-[101] p-3 text-sm" role="status">
          git blame the dev who broke this: {blame}
        </div>
      )}
    </>
  );
}
