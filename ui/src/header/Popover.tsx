import { useEffect, useRef, type ReactNode } from 'react';

// A panel below a header button; closes on a click outside it or Escape.
export function Popover({
  anchor,
  onClose,
  width,
  align = 'end',
  children,
  label,
  role = 'menu',
}: {
  anchor: HTMLElement | null;
  onClose: () => void;
  width: number;
  align?: 'start' | 'end';
  children: ReactNode;
  label: string;
  role?: 'menu' | 'dialog';
}) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onDown = (e: PointerEvent) => {
      const t = e.target as Node;
      if (ref.current?.contains(t) || anchor?.contains(t)) return;
      onClose();
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [anchor, onClose]);
  const r = anchor?.getBoundingClientRect();
  const style: React.CSSProperties = { width, top: (r?.bottom ?? 48) + 6 };
  if (align === 'end') style.right = Math.max(8, window.innerWidth - (r?.right ?? window.innerWidth - 8));
  else style.left = Math.max(8, r?.left ?? 8);
  return (
    <div ref={ref} role={role} aria-label={label} className="card fixed z-[60] max-h-[70vh] overflow-auto p-1 animate-fade-in" style={style}>
      {children}
    </div>
  );
}

export function MenuButton({ children, onClick, disabled }: { children: ReactNode; onClick: () => void; disabled?: boolean }) {
  return (
    <button
      type="button"
      role="menuitem"
      disabled={disabled}
      className="flex w-full items-center gap-2 rounded-md px-3 py-1.5 text-start text-sm hover:bg-bg-hover disabled:opacity-50"
      onClick={onClick}
    >
      {children}
    </button>
  );
}
