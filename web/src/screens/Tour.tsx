import { NoteDialog } from '../frame/NoteDialog';

export interface TourProps {
  onClose: () => void;
}

export function Tour({ onClose }: TourProps) {
  return <NoteDialog title="Take the tour" text="The tour is not available yet in this version of ZAVO ONE." onClose={onClose} />;
}
