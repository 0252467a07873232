import { useEffect, useState } from 'react';
import { api, type DesignRecord } from '../../api';
import { DesignCanvas } from '../../design/PostCard';

/** The tallest a design preview may be on a card, in screen pixels. */
const PREVIEW_MAX_HEIGHT = 260;

/** A design's first page, loaded on its own; a plain placeholder while it loads or when it cannot. */
export function DesignPreview({ designId }: { designId: string }) {
  const [design, setDesign] = useState<DesignRecord | null>(null);

  useEffect(() => {
    let current = true;
    api.design(designId).then(
      (record) => {
        if (current) setDesign(record);
      },
      // A design that cannot be loaded keeps its placeholder.
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [designId]);

  if (!design) return <div className="design-placeholder" />;
  return <DesignCanvas doc={design.doc} maxHeight={PREVIEW_MAX_HEIGHT} label={`${design.customer_name}, the design`} />;
}
