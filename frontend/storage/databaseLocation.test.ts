import { describe, expect, it } from 'vitest';
import { isInsideFolder, novelsFolderOf, parentFolder } from './databaseLocation';

describe('database location paths', () => {
  it.each([
    ['/home/w/.local/share/app/tamsel.db', '/home/w/.local/share/app'],
    ['C:\\Users\\w\\AppData\\Roaming\\app\\tamsel.db', 'C:\\Users\\w\\AppData\\Roaming\\app'],
    ['tamsel.db', ''],
  ])('the folder of %s is %s', (path, folder) => {
    expect(parentFolder(path)).toBe(folder);
  });

  it('puts the novels folder beside the database in its own separator', () => {
    expect(novelsFolderOf({ path: '/data/塔姆塞数据/tamsel.db', defaultPath: '', isCustom: true })).toBe('/data/塔姆塞数据/小说');
    expect(novelsFolderOf({ path: 'D:\\写作\\塔姆塞数据\\tamsel.db', defaultPath: '', isCustom: true })).toBe('D:\\写作\\塔姆塞数据\\小说');
  });

  it.each([
    ['/home/w/app/小说', '/home/w/app/小说', true],
    ['/home/w/app/小说/雪夜/章节', '/home/w/app/小说', true],
    ['/home/w/app/小说/', '/home/w/app//小说', true],
    ['/home/w/app/./小说/x', '/home/w/app/小说', true],
    ['/home/w/app/小说2', '/home/w/app/小说', false],
    ['/home/w/app', '/home/w/app/小说', false],
    ['/home/w/app/小说/../外面', '/home/w/app/小说', true], // not resolved: the host decides on the real folders
    ['home/w/app/小说', '/home/w/app/小说', false],
    ['d:\\写作\\小说\\新', 'D:\\写作\\小说', true],
    ['D:/写作/小说', 'D:\\写作\\小说', true],
    ['D:\\写作\\Novel', 'D:\\写作\\novel', false],
  ])('%s inside %s: %s', (candidate, folder, inside) => {
    expect(isInsideFolder(candidate, folder)).toBe(inside);
  });
});
