import { api } from '../../api';
import { DesignCanvas } from '../../design/PostCard';
import { useLoad } from '../../shared/useLoad';

/** The tallest a design preview may be on a card, in screen pixels. */
const PREVIEW_MAX_HEIGHT = 260;

/** A design's first page, loaded on its own; a plain placeholder while it loads or when it cannot. */
export function DesignPreview({ designId }: { designId: string }) {
  // A design that cannot be loaded keeps its placeholder.
  const { data: design } = useLoad(() => api.design(designId), designId);

  if (!design) return <div className="approvals-design-placeholder" />;
  return <DesignCanvas doc={design.doc} maxHeight={PREVIEW_MAX_HEIGHT} label={`${design.customer_name}, the design`} />;
}
