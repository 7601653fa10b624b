import { ChevronRight } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { create } from 'zustand';

export interface MenuItem {
  id: string;
  label?: string;
  icon?: ReactNode;
  shortcut?: string;
  danger?: boolean;
  disabled?: boolean;
  divider?: boolean;
  onSelect?: () => void;
  children?: MenuItem[];
}

interface MenuState {
  x: number;
  y: number;
  items: MenuItem[];
}

const useMenu = create<{ menu: MenuState | null }>(() => ({ menu: null }));

// Views open a menu at the pointer; selecting, Escape, an outside press, the wheel or a resize close it.
export const contextMenu = {
  open(e: { clientX: number; clientY: number; preventDefault?: () => void }, items: MenuItem[]) {
    e.preventDefault?.();
    useMenu.setState({ menu: { x: e.clientX, y: e.clientY, items } });
  },
  close() {
    useMenu.setState({ menu: null });
  },
};

const MARGIN = 4;

export function ContextMenuHost() {
  const menu = useMenu((s) => s.menu);
  if (!menu) return null;
  return <MenuPanel x={menu.x} y={menu.y} items={menu.items} root />;
}

function MenuPanel({ x, y, items, root }: { x: number; y: number; items: MenuItem[]; root?: boolean }) {
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({ x, y });
  const [submenu, setSubmenu] = useState<string | null>(null);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const r = el.getBoundingClientRect();
    setPos({
      x: Math.max(MARGIN, Math.min(x, window.innerWidth - r.width - MARGIN)),
      y: Math.max(MARGIN, Math.min(y, window.innerHeight - r.height - MARGIN)),
    });
    if (root) el.querySelector<HTMLButtonElement>('button:not([disabled])')?.focus();
  }, [x, y, root]);

  useEffect(() => {
    if (!root) return;
    const close = () => contextMenu.close();
    const onDown = (e: PointerEvent) => {
      if (!(e.target instanceof Node) || !ref.current?.parentElement?.contains(e.target)) close();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.stopPropagation();
        close();
      }
    };
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('wheel', close, { passive: true });
    window.addEventListener('resize', close);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('wheel', close);
      window.removeEventListener('resize', close);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [root]);

  const onKeyDown = (e: React.KeyboardEvent) => {
    const buttons = Array.from(ref.current?.querySelectorAll<HTMLButtonElement>(':scope > button:not([disabled])') ?? []);
    const i = buttons.indexOf(document.activeElement as HTMLButtonElement);
    let next = -1;
    if (e.key === 'ArrowDown') next = (i + 1) % buttons.length;
    else if (e.key === 'ArrowUp') next = (i - 1 + buttons.length) % buttons.length;
    else if (e.key === 'Home') next = 0;
    else if (e.key === 'End') next = buttons.length - 1;
    if (next >= 0 && buttons.length) {
      e.preventDefault();
      buttons[next].focus();
    }
  };

  return (
    <div className={root ? 'fixed inset-0 z-[95] pointer-events-none' : undefined}>
      <div
        ref={ref}
        role="menu"
        className="card pointer-events-auto fixed min-w-[180px] py-1 text-sm"
        style={{ left: pos.x, top: pos.y }}
        onKeyDown={onKeyDown}
      >
        {items.map((item) =>
          item.divider ? (
            <hr key={item.id} className="my-1 border-border" />
          ) : (
            <button
              key={item.id}
              type="button"
              role="menuitem"
              disabled={item.disabled}
              className={`flex w-full items-center gap-2 px-3 py-1.5 text-start hover:bg-bg-hover focus:bg-bg-hover focus:outline-none disabled:opacity-50 ${
                item.danger ? 'text-status-behind' : ''
              }`}
              onMouseEnter={() => setSubmenu(item.children ? item.id : null)}
              onClick={() => {
                if (item.children) return setSubmenu(item.id);
                item.onSelect?.();
                contextMenu.close();
              }}
            >
              {item.icon}
              <span className="flex-1">{item.label}</span>
              {item.shortcut && <span className="font-mono text-xs text-text-dim">{item.shortcut}</span>}
              {item.children && <ChevronRight className="h-3.5 w-3.5 rtl-flip" aria-hidden />}
              {item.children && submenu === item.id && (
                <MenuPanel x={pos.x + (ref.current?.offsetWidth ?? 180)} y={pos.y} items={item.children} />
              )}
            </button>
          ),
        )}
      </div>
    </div>
  );
}
