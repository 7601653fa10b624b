// The code editor, configured once for every editor and diff view. Its workers start as module
// workers from the page's own files, picked by the language label the editor asks for; the
// language modes register lazily and load when a model first uses them.
import type * as Monaco from 'monaco-editor';
import EditorWorker from 'monaco-editor/editor/editor.worker?worker';
import JsonWorker from 'monaco-editor/language/json/json.worker?worker';
import CssWorker from 'monaco-editor/language/css/css.worker?worker';
import HtmlWorker from 'monaco-editor/language/html/html.worker?worker';
import TsWorker from 'monaco-editor/language/typescript/ts.worker?worker';

export function workerFor(label: string): Worker {
  switch (label) {
    case 'json':
      return new JsonWorker();
    case 'css':
    case 'scss':
    case 'less':
      return new CssWorker();
    case 'html':
    case 'handlebars':
    case 'razor':
      return new HtmlWorker();
    case 'typescript':
    case 'javascript':
      return new TsWorker();
    default:
      return new EditorWorker();
  }
}

let loading: Promise<typeof Monaco> | null = null;

export function loadMonaco(): Promise<typeof Monaco> {
  loading ??= (async () => {
    (self as unknown as { MonacoEnvironment: unknown }).MonacoEnvironment = {
      getWorker: (_id: string, label: string) => workerFor(label),
    };
    const m = (await import('monaco-editor/editor/editor.main')) as unknown as typeof Monaco;
    m.editor.defineTheme('orv-dark', {
      base: 'vs-dark',
      inherit: true,
      rules: [],
      colors: { 'editor.background': '#0b0e15' },
    });
    return m;
  })();
  return loading;
}

// The language id for a file, from the registered languages' extensions.
export function languageFor(m: typeof Monaco, file: string): string {
  const lower = file.toLowerCase();
  const lang = m.languages
    .getLanguages()
    .find((l) => (l.extensions ?? []).some((ext) => lower.endsWith(ext.toLowerCase())) || (l.filenames ?? []).some((f) => lower.endsWith(`/${f.toLowerCase()}`) || lower === f.toLowerCase()));
  return lang?.id ?? 'plaintext';
}
