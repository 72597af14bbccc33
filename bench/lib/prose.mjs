// Deterministic Chinese web-novel prose: narration, dialogue and scene breaks
// built from a small word bank, so every run writes the same library.

// mulberry32: small, fast and good enough to vary sentence shapes.
export function randomSource(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const pick = (list) => list[Math.floor(next() * list.length)];
  return { next, int, pick };
}

const people = ['林远', '苏晚晴', '顾长风', '沈青禾', '陆明川', '叶知秋', '白砚', '温如玉', '楚天阔', '萧寒', '江映雪', '秦老三', '韩掌柜', '云姑娘', '谢临渊'];
const places = ['青云宗', '北境雪原', '长安城', '落霞镇', '听潮阁', '藏经楼', '断魂崖', '东海之滨', '旧城南巷', '演武场', '后山竹林', '天机阁', '客栈二楼', '城门口', '药铺'];
const things = ['一封旧信', '半块玉佩', '那柄长剑', '一盏油灯', '铜钱', '一卷残书', '药瓶', '茶盏', '一张地图', '令牌', '纸伞', '酒坛', '木匣', '香囊', '棋盘'];
const times = ['天刚蒙蒙亮', '正午时分', '黄昏将尽', '夜深人静', '三更过后', '雨停之后', '入冬的第一场雪后', '次日清晨', '那一刻', '不知过了多久'];
const moods = ['心头一紧', '愣了片刻', '轻轻叹了口气', '眉头微皱', '笑而不语', '沉默良久', '眼神一亮', '握紧了拳头', '不由得后退半步', '若有所思'];
const actions = ['推开了门', '抬头望向远处', '把手里的东西放下', '缓缓站起身来', '压低了声音', '转身便走', '拂去肩上的落叶', '在桌边坐下', '伸手接住', '低头看了一眼'];
const scenery = [
  '风从窗缝里钻进来，吹得烛火忽明忽暗',
  '远处传来几声犬吠，很快又归于寂静',
  '檐下的雨水一滴一滴落在青石板上',
  '街上的人渐渐多了起来，叫卖声此起彼伏',
  '山间的雾气还没有散，树影朦朦胧胧',
  '月光照在院子里，像铺了一层薄霜',
  '炉子上的水开了，咕嘟咕嘟地冒着热气',
  '天边的云压得很低，仿佛随时都会落下雨来',
];
const sayings = [
  '这件事没有你想的那么简单',
  '你若是信我，今晚就别出门',
  '我等了三年，等的就是今天',
  '先把伤养好，别的以后再说',
  '他们要找的人，恐怕就是你',
  '有些话，我本不该说的',
  '走吧，再晚就来不及了',
  '这东西你从哪里得来的',
  '放心，我心里有数',
  '明日辰时，城外十里亭见',
];
const connectives = ['然而', '可是', '于是', '偏偏', '不过', '只见', '原来', '忽然', '紧接着', '说来也怪'];

function narration(r) {
  switch (r.int(0, 5)) {
    case 0: return `${r.pick(times)}，${r.pick(people)}${r.pick(actions)}，${r.pick(scenery)}。`;
    case 1: return `${r.pick(people)}${r.pick(moods)}，目光落在${r.pick(things)}上，许久没有开口。`;
    case 2: return `${r.pick(connectives)}，${r.pick(places)}那边早已传来消息，说是${r.pick(people)}昨夜${r.pick(actions)}。`;
    case 3: return `${r.pick(scenery)}。${r.pick(people)}心想，若是再等下去，只怕${r.pick(places)}也保不住了。`;
    case 4: return `${r.pick(people)}把${r.pick(things)}收进怀里，${r.pick(actions)}，${r.pick(moods)}。`;
    default: return `众人一路赶到${r.pick(places)}，${r.pick(connectives)}${r.pick(people)}${r.pick(moods)}，并未多言。`;
  }
}

function dialogue(r) {
  const speaker = r.pick(people);
  return r.next() < 0.5
    ? `“${r.pick(sayings)}。”${speaker}${r.pick(moods)}，低声说道。`
    : `${speaker}${r.pick(actions)}，道：“${r.pick(sayings)}！”`;
}

/** One paragraph of roughly `target` characters (never shorter than one sentence). */
export function paragraph(r, target) {
  let text = '';
  while (text.length < target) text += r.next() < 0.3 ? dialogue(r) : narration(r);
  return text;
}

/** Paragraph texts of one chapter, `length` characters in all (exactly, when `exact`). */
export function chapterParagraphs(r, length, { exact = false } = {}) {
  const paragraphs = [];
  let total = 0;
  while (total < length) {
    // A scene break now and then, never as the chapter's opening.
    let text = paragraphs.length > 0 && r.next() < 0.04 ? '※※※' : paragraph(r, r.int(30, 220));
    if (exact && total + text.length > length) text = text.slice(0, length - total);
    paragraphs.push(text);
    total += text.length;
  }
  return paragraphs;
}

const titleWords = ['风起', '夜雨', '归途', '旧约', '惊变', '重逢', '暗潮', '试剑', '离别', '破局', '初雪', '问心', '孤灯', '长街', '故人', '迷雾'];

export function chapterTitle(r, number) {
  return `第${number}章 ${r.pick(titleWords)}${r.pick(titleWords)}`;
}

const volumeNames = ['少年游', '风雪路', '江湖远', '故人来', '山河变', '烽火起', '问天门', '归去来', '万里行', '剑未鸣', '星河落', '终章前'];
const numerals = ['一', '二', '三', '四', '五', '六', '七', '八', '九', '十', '十一', '十二', '十三', '十四', '十五', '十六'];

export function volumeTitle(index) {
  return `第${numerals[index] ?? index + 1}卷 ${volumeNames[index % volumeNames.length]}`;
}
