import { NoteDialog } from './NoteDialog';

export interface CommandBoxProps {
  onAsk: (question: string) => void;
  onClose: () => void;
}

export interface ShortcutsDialogProps {
  mac: boolean;
  onClose: () => void;
}

export function CommandBox({ onClose }: CommandBoxProps) {
  return <NoteDialog title="Search" text="Searching is not available yet in this version of ZAVO ONE." onClose={onClose} />;
}

export function ShortcutsDialog({ onClose }: ShortcutsDialogProps) {
  return (
    <NoteDialog
      title="Keyboard shortcuts"
      text="The list of shortcuts is not available yet in this version of ZAVO ONE."
      onClose={onClose}
    />
  );
}
