import { Plus, Trash2 } from 'lucide-react';
import { useTranslation } from '../../shared/i18n/LanguageProvider';
import styles from './masterPage.module.css';
import { blankRow, type LocalTable } from './localTables';

/** An in-page table: rows edited in place, added and removed; nothing is stored. */
export default function LocalTableTab({ table, onChange }: { table: LocalTable; onChange: (t: LocalTable) => void }) {
  const { t } = useTranslation();
  const setCell = (rowIndex: number, key: string, value: string) =>
    onChange({ ...table, rows: table.rows.map((r, i) => (i === rowIndex ? { ...r, [key]: value } : r)) });
  const addRow = () => onChange({ ...table, rows: [...table.rows, blankRow(table.columns)] });
  const removeRow = (rowIndex: number) => onChange({ ...table, rows: table.rows.filter((_, i) => i !== rowIndex) });

  return (
    <section className={styles.panel}>
      <div className={styles.panelHeader}>
        <span>{table.title}</span>
        <span className={styles.counter}>({table.rows.length})</span>
        <span className={styles.subtitle}>
          {t('cod_local_note', 'Kept on this screen only; not saved to the database.')}
        </span>
        <span className={styles.spacer} />
        <button type="button" className={styles.btnSmall} onClick={addRow}>
          <Plus size={12} />
          {t('cod_add_row', 'Add Row')}
        </button>
      </div>
      <div className={styles.tableWrap}>
        <table className={styles.table}>
          <thead>
            <tr>
              {table.columns.map((c) => (
                <th key={c.key} className={c.numeric ? styles.num : undefined}>
                  {c.label}
                </th>
              ))}
              <th>{t('col_actions', 'Actions')}</th>
            </tr>
          </thead>
          <tbody>
            {table.rows.map((row, i) => (
              <tr key={i}>
                {table.columns.map((c) => (
                  <td key={c.key}>
                    {c.choices ? (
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
                    )}
                  </td>
                ))}
                <td>
                  <button
                    type="button"
                    className={styles.btnIcon}
                    title={t('btn_delete', 'Delete')}
                    aria-label={t('btn_delete', 'Delete')}
                    onClick={() => removeRow(i)}
                  >
                    <Trash2 size={14} />
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
