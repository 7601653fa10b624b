// The editor's full entry (every contribution and lazily registered language) has no typings of
// its own; it exports the same API as the package root.
declare module 'monaco-editor/editor/editor.main' {
  export * from 'monaco-editor';
}
