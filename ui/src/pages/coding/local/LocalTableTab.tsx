import { Plus } from 'lucide-react';
import Button from '../../../components/Button';
import DataTable, { type Column } from '../../../components/DataTable';
import DeleteButton from '../../../components/DeleteButton';
import { Counter, Panel, PanelNote, Spacer, TableWrap } from '../../../components/Panel';
import { useTranslation } from '../../../shared/i18n/LanguageProvider';
import { blankRow, type LocalRow, type LocalTable } from '../localTables';
import styles from './LocalTableTab.module.css';

/** An in-page table: rows edited in place, added and removed; nothing is stored. */
export default function LocalTableTab({ table, onChange }: { table: LocalTable; onChange: (t: LocalTable) => void }) {
  const { t } = useTranslation();
  const setCell = (rowIndex: number, key: string, value: string) =>
    onChange({ ...table, rows: table.rows.map((r, i) => (i === rowIndex ? { ...r, [key]: value } : r)) });
  const addRow = () => onChange({ ...table, rows: [...table.rows, blankRow(table.columns)] });
  const removeRow = (rowIndex: number) => onChange({ ...table, rows: table.rows.filter((_, i) => i !== rowIndex) });

  const columns: Column<LocalRow>[] = table.columns.map((c) => ({
    key: c.key,
    header: c.label,
    headerKind: c.numeric ? 'num' : 'text',
    cell: (row, i) =>
      c.choices ? (
        <select className={styles.cellInput} value={row[c.key]} onChange={(e) => setCell(i, c.key, e.target.value)}>
          {c.choices.map((choice) => (
            <option key={choice} value={choice}>
              {choice}
            </option>
          ))}
        </select>
      ) : (
        <input
          className={styles.cellInput}
          style={c.numeric ? { textAlign: 'right' } : undefined}
          value={row[c.key]}
          aria-label={c.label}
          onChange={(e) => setCell(i, c.key, e.target.value)}
        />
      ),
  }));
  columns.push({
    key: 'actions',
    header: t('col_actions', 'Actions'),
    cell: (_row, i) => <DeleteButton label={t('btn_delete', 'Delete')} onClick={() => removeRow(i)} />,
  });

  return (
    <Panel
      header={
        <>
          <span>{table.title}</span>
          <Counter>({table.rows.length})</Counter>
          <PanelNote>{t('cod_local_note', 'Kept on this screen only; not saved to the database.')}</PanelNote>
          <Spacer />
          <Button variant="small" onClick={addRow}>
            <Plus size={12} />
            {t('cod_add_row', 'Add Row')}
          </Button>
        </>
      }
    >
      <TableWrap>
        <DataTable columns={columns} rows={table.rows} rowKey={(_row, i) => i} />
      </TableWrap>
    </Panel>
  );
}
