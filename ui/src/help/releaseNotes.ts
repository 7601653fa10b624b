export interface NotesPart {
  title: string;
  body: string;
  searchText: string;
}

export function searchTextOf(text: string): string {
  return text.replace(/[#*_`>]/g, ' ').replace(/\s+/g, ' ').trim().toLowerCase();
}

// One part per "## " heading; parts without a title or a body are dropped.
export function splitChangelog(log: string): NotesPart[] {
  const parts = log.split(/\n(?=## )/);
  const out: NotesPart[] = [];
  for (const part of parts) {
    const trimmed = part.replace(/^\n+/, '');
    if (!trimmed.startsWith('## ')) continue;
    const nl = trimmed.indexOf('\n');
    const title = (nl < 0 ? trimmed.slice(3) : trimmed.slice(3, nl)).trim();
    const body = nl < 0 ? '' : trimmed.slice(nl + 1).trim();
    if (!title || !body) continue;
    out.push({ title, body, searchText: searchTextOf(`${title} ${body}`) });
  }
  return out;
}

// The part whose title is "v" and exactly this version, then a blank or the end.
export function notesFor(parts: NotesPart[], version: string): NotesPart | null {
  const prefix = `v${version}`;
  return parts.find((p) => p.title === prefix || p.title.startsWith(`${prefix} `)) ?? null;
}

export type Inline = { kind: 'text' | 'code' | 'bold'; text: string };
export type Block =
  | { kind: 'p'; inline: Inline[] }
  | { kind: 'h'; inline: Inline[] }
  | { kind: 'list'; items: Inline[][] }
  | { kind: 'code'; text: string };

export function parseInline(text: string): Inline[] {
  const clean = text.replace(/—/g, ' - ').replace(/–/g, '-');
  const out: Inline[] = [];
  const re = /`([^`]+)`|\*\*([^*]+)\*\*/g;
  let last = 0;
  for (let m = re.exec(clean); m; m = re.exec(clean)) {
    if (m.index > last) out.push({ kind: 'text', text: clean.slice(last, m.index) });
    out.push(m[1] !== undefined ? { kind: 'code', text: m[1] } : { kind: 'bold', text: m[2] });
    last = m.index + m[0].length;
  }
  if (last < clean.length) out.push({ kind: 'text', text: clean.slice(last) });
  return out;
}

// A small Markdown subset: fences, ### headings, lists with indented continuations, paragraphs.
export function renderBlocks(body: string): Block[] {
  const blocks: Block[] = [];
  let para: string[] = [];
  let items: string[] | null = null;
  let fence: string[] | null = null;
  const flush = () => {
    if (para.length) blocks.push({ kind: 'p', inline: parseInline(para.join(' ')) });
    if (items) blocks.push({ kind: 'list', items: items.map(parseInline) });
    para = [];
    items = null;
  };
  for (const line of body.split('\n')) {
    if (fence) {
      if (line.trim() === '```') {
        blocks.push({ kind: 'code', text: fence.join('\n') });
        fence = null;
      } else fence.push(line);
      continue;
    }
    if (line.trim().startsWith('```')) {
      flush();
      fence = [];
      continue;
    }
    if (!line.trim()) {
      flush();
      continue;
    }
    const heading = /^#{3,4}\s+(.*)$/.exec(line);
    if (heading) {
      flush();
      blocks.push({ kind: 'h', inline: parseInline(heading[1]) });
      continue;
    }
    const item = /^(?:[-*]|\d+\.)\s+(.*)$/.exec(line);
    if (item) {
      if (para.length) {
        blocks.push({ kind: 'p', inline: parseInline(para.join(' ')) });
        para = [];
      }
      items ??= [];
      items.push(item[1]);
      continue;
    }
    if (/^\s{2,}\S/.test(line) && items && items.length) {
      items[items.length - 1] += ` ${line.trim()}`;
      continue;
    }
    if (items) {
      blocks.push({ kind: 'list', items: items.map(parseInline) });
      items = null;
    }
    para.push(line.trim());
  }
  if (fence) blocks.push({ kind: 'code', text: fence.join('\n') });
  flush();
  return blocks;
}
