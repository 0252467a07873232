const BULLET = '- ';

export type TextBlock = { kind: 'paragraph'; text: string } | { kind: 'list'; items: string[] };

/** Lines become paragraphs, except that consecutive lines starting with "- " become one bulleted list. */
export function textBlocks(text: string): TextBlock[] {
  const blocks: TextBlock[] = [];
  for (const line of text.split(/\r?\n/).map((raw) => raw.trimEnd())) {
    if (line === '') continue;
    if (!line.startsWith(BULLET)) {
      blocks.push({ kind: 'paragraph', text: line });
      continue;
    }
    const item = line.slice(BULLET.length);
    const last = blocks.at(-1);
    if (last?.kind === 'list') last.items.push(item);
    else blocks.push({ kind: 'list', items: [item] });
  }
  return blocks;
}

/** An Ask ZAVO answer's text, with its simple bulleted lists. */
export function CoreText({ text }: { text: string }) {
  return (
    <div className="ask-text">
      {textBlocks(text).map((block, index) =>
        block.kind === 'paragraph' ? (
          <p key={index}>{block.text}</p>
        ) : (
          <ul key={index}>
            {block.items.map((item, itemIndex) => (
              <li key={itemIndex}>{item}</li>
            ))}
          </ul>
        ),
      )}
    </div>
  );
}
