// The canvas library's own texts (zoom buttons, overview, the screen reader's descriptions) in the
// interface language. The Delete key removes nothing on this map, so no text offers it.
import type { AriaLabelConfig } from '@xyflow/react';
import type { InterfaceLanguage } from '../../i18n/language';

const directions: Record<string, string> = { up: '上', down: '下', left: '左', right: '右' };

const chinese: AriaLabelConfig = {
  'node.a11yDescription.default': '按回车键或空格键选中节点。',
  'node.a11yDescription.keyboardDisabled': '按回车键或空格键选中节点，然后用方向键移动它。',
  'node.a11yDescription.ariaLiveMessage': ({ direction, x, y }) => `选中的节点已向${directions[direction] ?? direction}移动，新位置：x ${x}，y ${y}`,
  'edge.a11yDescription.default': '节点之间的连线。',
  'controls.ariaLabel': '画布控制',
  'controls.zoomIn.ariaLabel': '放大',
  'controls.zoomOut.ariaLabel': '缩小',
  'controls.fitView.ariaLabel': '适应画布',
  'controls.interactive.ariaLabel': '锁定或解锁画布',
  'minimap.ariaLabel': '导图缩略图',
  'handle.ariaLabel': '连接点',
};

const english: AriaLabelConfig = {
  'node.a11yDescription.default': 'Press Enter or Space to select a node.',
  'node.a11yDescription.keyboardDisabled': 'Press Enter or Space to select a node, then move it with the arrow keys.',
  'node.a11yDescription.ariaLiveMessage': ({ direction, x, y }) => `Moved the selected node ${direction}. New position: x ${x}, y ${y}`,
  'edge.a11yDescription.default': 'A connector between two nodes.',
  'controls.ariaLabel': 'Canvas controls',
  'controls.zoomIn.ariaLabel': 'Zoom in',
  'controls.zoomOut.ariaLabel': 'Zoom out',
  'controls.fitView.ariaLabel': 'Fit to view',
  'controls.interactive.ariaLabel': 'Lock or unlock the canvas',
  'minimap.ariaLabel': 'Map overview',
  'handle.ariaLabel': 'Connection point',
};

/** One object per language, so the canvas is not handed new texts at every draw. */
export function mapAriaLabels(language: InterfaceLanguage): AriaLabelConfig {
  return language === 'en' ? english : chinese;
}
