import { fireEvent } from '@testing-library/react';
import { vi } from 'vitest';

function box(top: number, height: number): DOMRect {
  return { x: 0, y: top, top, left: 0, right: 800, bottom: top + height, width: 800, height, toJSON: () => ({}) };
}

/**
 * Gives jsdom, which lays nothing out, a layout for windowed lists: every row `rowHeight` tall, a
 * list box `listHeight` tall, and a page that scrolls. Undone by `vi.restoreAllMocks()`.
 */
export function fakeLayout({ rowHeight, listHeight = 600 }: { rowHeight: number; listHeight?: number }) {
  let pageScroll = 0;
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
    return this.hasAttribute('data-window-row') ? box(0, rowHeight) : box(-pageScroll, 0);
  });
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(listHeight);
  return {
    /** Scrolls the page so the view starts `top` pixels below the top of every list. */
    scrollPageTo(top: number) {
      pageScroll = top;
      fireEvent.scroll(window);
    },
    scrollListTo(list: HTMLElement, top: number) {
      list.scrollTop = top;
      fireEvent.scroll(list);
    },
  };
}
