// The accounts a business holds with each product.

export type Product = 'quen' | 'tesh' | 'redteam';

export interface ProductBusiness {
  id: string;
  name: string;
  role: string;
}

export interface ProductAccount {
  linked: boolean;
  mode: 'direct' | (string & {});
  name: string;
  businesses: ProductBusiness[];
  can_link: boolean;
  reason: string;
  can_set_up: boolean;
}

export interface LinkResult {
  linked: boolean;
  url?: string;
}
