import { shell } from '../ipc/shell';

// A folder path typed in or picked with the system's folder dialog. A picker that fails leaves
// the field as it was; `onPickError` hears about it where the form wants to say so.
export function FolderField({
  label,
  value,
  onChange,
  placeholder,
  pickerTitle,
  onPickError,
  labelClassName = '',
}: {
  label: string;
  value: string;
  onChange: (path: string) => void;
  placeholder?: string;
  pickerTitle?: string;
  onPickError?: (e: unknown) => void;
  labelClassName?: string;
}) {
  return (
    <div className="flex items-end gap-2">
      <label className={`flex flex-1 flex-col gap-1 ${labelClassName}`.trim()}>
        {label}
        <input className="input" placeholder={placeholder} value={value} onChange={(e) => onChange(e.target.value)} />
      </label>
      <button
        type="button"
        className="btn"
        onClick={() =>
          shell.pickFolder(pickerTitle).then(
            (p) => p && onChange(p),
            (e) => onPickError?.(e),
          )
        }
      >
        Browse
      </button>
    </div>
  );
}
