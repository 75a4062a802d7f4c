"""Made-up supply and demand offers for the market pages, the same for the same page."""
from . import people

PRODUCTS = [("A4 复印纸 70g（整箱）", "箱", 118, 168), ("不锈钢球阀 DN50", "个", 86, 240),
            ("工业级路由器 4 口", "台", 420, 980), ("LED 面板灯 600×600", "盏", 45, 120),
            ("会议室视频终端", "套", 3800, 9600), ("食品级包装袋定制", "千个", 260, 520),
            ("办公椅（人体工学）", "把", 360, 1280), ("物流托盘 1200×1000", "个", 75, 160),
            ("企业网站建设服务", "项", 6000, 30000), ("小家电 OEM 代工", "批", 20000, 80000),
            ("展会展台搭建", "平方米", 380, 900), ("财税代理记账", "月", 300, 800)]
COMPANIES = ["北京示例科技有限公司", "上海贸易公司", "深圳电子", "广州物流集团有限责任公司", "杭州网络", "成都云帆科技"]
CITIES = ["北京", "上海", "深圳", "广州", "杭州", "成都"]
KINDS = {"2": "需求", "3": "供给"}


def kind(action):
    """What a list page's offers are: supply (3xx) or demand (2xx)."""
    return KINDS.get(action[:1], "供给")


def offers(action, count=8):
    """(offer id, kind, product, company, city, price text, date) of a list page."""
    rng = people.rng_for("offers", action)
    what = kind(action)
    rows = []
    for n in range(count):
        product, unit, low, high = rng.choice(PRODUCTS)
        price = rng.randrange(low, high)
        company = rng.choice(COMPANIES)
        city = next(c for c in CITIES if c in company)  # an offer comes from its company's city
        rows.append((f"{action}{n + 1:02d}", what, product, company, city, f"¥{price:,} / {unit}",
                     f"2026-12-{15 - n:02d}"))
    return rows
