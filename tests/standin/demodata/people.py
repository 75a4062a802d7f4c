"""Made-up business people: the details a card shows besides name and company, drawn from a
random generator seeded with the person's name, so a person always gets the same card."""
import random
import zlib

TITLES = ["总经理", "销售经理", "市场总监", "技术总监", "客户经理", "财务主管", "项目经理", "产品经理",
          "高级工程师", "行政主管", "采购经理", "区域代表"]
# The demo company's staff by (name, company): the title its directory gives each (none for
# some), which their cards carry too.
STAFF_TITLES = {("演示用户", "演示公司"): "经理", ("张三", "演示公司"): "", ("钱七", "演示公司"): "",
                ("吴六", "演示公司"): "设计师", ("郑八", "演示公司"): ""}
DEPARTS = ["销售部", "市场部", "技术部", "客户服务部", "财务部", "研发中心", "采购部", "华东大区"]
CITIES = [("北京市朝阳区建国路", "100022", "010"), ("上海市浦东新区世纪大道", "200120", "021"),
          ("深圳市南山区科技园南路", "518057", "0755"), ("广州市天河区珠江新城花城大道", "510623", "020"),
          ("杭州市西湖区文三路", "310012", "0571"), ("成都市高新区天府大道", "610041", "028")]
# The places of each city (as CITIES) that a company's name may carry.
PLACES = [("北京",), ("上海",), ("深圳",), ("广州",), ("杭州", "西湖", "西溪"), ("成都",)]
DOMAINS = ["example.com", "example.cn", "example.net", "example.org"]
COLOURS = [(22, 84, 160), (176, 36, 48), (24, 120, 96), (200, 120, 20), (92, 60, 140), (40, 40, 48),
           (0, 130, 170), (150, 90, 40)]


def rng_for(*parts):
    """A generator of its own for one thing of the demo, from its identifying texts."""
    return random.Random(zlib.crc32("\x1f".join(parts).encode("utf-8")))


def details(name, company):
    """A dict of a person's card texts by item kind, plus the colour of the company."""
    rng = rng_for("person", name, company)
    street, postcode, area = CITIES[city_index(company, rng)]
    domain = rng.choice(DOMAINS)
    user = f"u{zlib.crc32(name.encode('utf-8')) % 100000:05d}"
    return {
        101: name,
        102: company,
        103: rng.choice(DEPARTS),
        # Drawn for everyone, so the rest of what `rng` gives stays the same.
        104: STAFF_TITLES.get((name, company), rng.choice(TITLES)),
        179: f"1{rng.choice('35789')}{rng.randrange(10**9):09d}",
        181: f"{area}-{rng.randrange(10**7, 10**8)}",
        182: f"{area}-{rng.randrange(10**7, 10**8)}",
        133: f"{user}@{domain}",
        131: f"{street}{rng.randrange(1, 999)}号",
        132: postcode,
        135: f"www.c{zlib.crc32(company.encode('utf-8')) % 10000:04d}.{domain}",
        "colour": colour_of(company),
    }


def city_index(company, rng):
    """The city (index into CITIES) of a company that names one of its places, else one drawn
    from `rng`; the draw is made either way, so the rest of what `rng` gives stays the same."""
    drawn = rng.randrange(len(CITIES))
    return next((n for n, places in enumerate(PLACES) if any(p in company for p in places)), drawn)


def colour_of(key):
    """The colour a company (or any other name) always gets."""
    return COLOURS[zlib.crc32(key.encode("utf-8")) % len(COLOURS)]
