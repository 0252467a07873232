// The command box's chunk: the command box and the shortcuts dialog.
export { CommandBox, type CommandBoxProps } from './command/CommandBox';
export { ShortcutsDialog, type ShortcutsDialogProps } from './command/ShortcutsDialog';
export type { Command, CommandGroup } from './command/commandMatches';
